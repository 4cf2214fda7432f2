"""The rows of the end-to-end table, one module a topic; each module's
rows() returns its rows, built when asked. A new row goes into the module
of its topic; a new topic is a module here and a line in TOPICS (each topic
is its own ctest test)."""
from rows import (chunk_walk, conversion, drop_targets, drop_zip, file_manager,
                  input_file, malformed, names, output_file, refusals, std_streams, terminal, usage)

TOPICS = {
    "usage": usage,
    "conversion": conversion,
    "chunk_walk": chunk_walk,
    "malformed": malformed,
    "refusals": refusals,
    "input_file": input_file,
    "output_file": output_file,
    "names": names,
    "std_streams": std_streams,
    "terminal": terminal,
    "drop_targets": drop_targets,
    "drop_zip": drop_zip,
    "file_manager": file_manager,
}


def topic_rows(topic):
    return TOPICS[topic].rows()
