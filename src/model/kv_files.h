// The few file-system operations the game needs, each reporting failure plainly.
#pragma once

#include <string>

#include <cstddef>

// The largest file the game reads or writes, far above the largest legal
// campaign with a full chronicle: a larger file is not ours, and reading it
// would freeze the game and take its memory.
constexpr size_t MaxFileBytes = size_t(16) << 20;

// MaxFileBytes as the messages say it: "16 MB".
std::string FileLimit();

// The whole file as bytes; raises std::runtime_error naming the file on failure
// and for anything but a regular file of at most Limit bytes.
std::string ReadTextFile(const std::string& FileName, size_t Limit = MaxFileBytes);

// Writes Text to FileName and forces it to the disk; "" or why it failed
// ("the disk is full", "the disk is read-only", ...).
std::string WriteFileDurably(const std::string& FileName, const std::string& Text);

// A second name To for the file From (a hard link, or a durable copy where
// the disk has none); To must not exist. "" or why it failed.
std::string LinkFile(const std::string& From, const std::string& To);

// What errno E means to a person saving a file.
std::string FileErrorCause(int E);

// Forces the folder's entries (new names, renames) to the disk.
void SyncFolder(const std::string& Folder);

bool FileExists(const std::string& FileName);
// Whether anything bears the name, a link that leads nowhere or in a loop included.
bool NameExists(const std::string& FileName);
bool IsFolder(const std::string& FileName);
// A device, a pipe or a socket: a name no save may take over.
bool IsSpecial(const std::string& FileName);
bool MakeFolders(const std::string& Folder);
bool RenameFile(const std::string& From, const std::string& To);
bool RemoveFile(const std::string& FileName);
std::string FolderOf(const std::string& FileName);
// The name without its folder.
std::string FolderlessName(const std::string& FileName);

// The folder the game's assets hang below, with a trailing "/": the first of
// the running program's folder, its parent and the parent's "share/kestmarch"
// that holds "assets/font.bmp" (the parent when none does).
std::string ProgramRoot();

// Local time as "yyyy-mm-dd hh:nn:ss".
std::string LocalTimestamp();
