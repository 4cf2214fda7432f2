"""The rows of the end-to-end table, one module a topic; each module's
rows() returns its rows. A new row goes into the module of its topic; a new
topic is a module here and a name in TOPICS (each topic is its own ctest
entry)."""
import importlib

TOPICS = ["usage", "conversion", "chunk_walk", "malformed", "refusals", "input_file",
          "output_file", "names", "std_streams", "terminal"]


def topic_rows(topic):
    return importlib.import_module("rows." + topic).rows()
