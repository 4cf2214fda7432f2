// Windows only: the WAV files in a dropped folder and its subfolders, each
// folder's entries in the order Explorer shows them.
#ifndef SIDEHUSH_HOST_FOLDER_WALK_H
#define SIDEHUSH_HOST_FOLDER_WALK_H

// What a walk found besides the WAV files it handed on. The caller sets
// wavFile and context and zeroes the counts.
struct FolderWalk {
    // Each file whose name ends in .wav in any letter case, by its WTF-8
    // name: the folder's name as given, then the names below it, joined by
    // backslashes.
    void (*wavFile)(void* context, const char* path);
    void* context;
    long wavFiles;    // handed on
    long otherFiles;  // passed over: not named .wav
    long links;       // passed over, not followed: symbolic links, junctions, mount points
    long unread;      // passed over: subfolders that could not be listed, and
                      // files and folders whose path would pass kWinMaxUnits
    long madeDuring;  // passed over: files made after the walk began (the
                      // outputs the caller writes beside what it is handed)
};

// Whether the WTF-8 name stands for a folder. A link or junction that is
// the name itself counts as the folder it leads to, and folderWalk walks
// that folder.
bool nameIsFolder(const char* path);

// Walks the folder and its subfolders depth first, each folder's entries in
// name order (numbers by value, "take 2" before "take 10", letter case
// aside; names equal so are ordered by their UTF-16 units), handing on
// every .wav file as it meets it. Links and junctions inside are counted,
// not followed; the files a cloud service or deduplication keeps as other
// reparse points are files as any other. A folder is read a few dozen
// names at a time, as the walk comes to them: a file made in it during the
// walk after the current name (a conversion's output beside its input) may
// be met or not. false when the folder itself cannot be read, at the start
// or later (the walk ends there).
bool folderWalk(const char* folder, FolderWalk* walk);

#endif
