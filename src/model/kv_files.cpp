/*
 * Wraps the POSIX and std::filesystem calls that saves and assets need, turning each failure into
 * a message a person can read. ReadTextFile opens the name first and then checks the open
 * descriptor, so its type and size limits apply to the bytes actually read. WriteFileDurably
 * forces data to the disk, and callers pair it with RenameFile and SyncFolder to commit a name.
 * LinkFile falls back to a read-and-write copy where the disk refuses hard links. The other
 * helpers are thin wrappers that return a plain bool or string.
 */
#include "kv_files.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "16 MB", "64 KB".
std::string Amount(size_t Bytes) {
  // Amounts round down: 16 << 20 gives "16 MB", 65536 gives "64 KB", and anything under 1024 bytes
  // gives "0 KB".
  return Bytes >= (size_t(1) << 20) ? std::to_string(Bytes >> 20) + " MB" : std::to_string(Bytes >> 10) + " KB";
}

std::string TooLarge(const std::string& FileName, size_t Limit) {
  return FileName + " is larger than " + Amount(Limit) + ": it is not a Kestmarch file.";
}

}  // namespace

std::string FileLimit() { return Amount(MaxFileBytes); }

namespace {

// Why a name that could not be opened for reading cannot be: the message names the file.
std::string OpenFailure(int E, const std::string& FileName) {
  // ENOENT and ENOTDIR both mean some part of the path is missing, so they get the same message.
  switch (E) {
    case ENOENT: case ENOTDIR: return "File not found: " + FileName;
    case ELOOP: return "A loop of links, not a file: " + FileName;
    case EACCES: case EPERM: return "Permission denied: " + FileName;
    default: return "Unable to open " + FileName;
  }
}

// What stands in place of a file, for a name that is no regular file.
std::string NotRegular(mode_t Mode, const std::string& FileName) {
  if (S_ISDIR(Mode)) return "Not a file but a folder: " + FileName;
  if (S_ISFIFO(Mode)) return "Not a regular file but a pipe: " + FileName;
  if (S_ISCHR(Mode) || S_ISBLK(Mode)) return "Not a regular file but a device: " + FileName;
  return "Not a regular file: " + FileName;
}

}  // namespace

std::string ReadTextFile(const std::string& FileName, size_t Limit) {
  // Opened before it is looked at, and without waiting, so that a pipe or a
  // device put in a save's place is refused and never blocks the reader.
  int Fd = open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) throw std::runtime_error(OpenFailure(errno, FileName));
  struct stat St;
  // fstat judges the descriptor, not the name, so these checks cover the very file read below. The
  // first refusal that applies wins, and an empty result means the file is accepted.
  const std::string Refusal = fstat(Fd, &St) != 0             ? "Unable to read " + FileName
                              : !S_ISREG(St.st_mode)           ? NotRegular(St.st_mode, FileName)
                              : uint64_t(St.st_size) > Limit ? TooLarge(FileName, Limit)
                                                                  : "";
  if (!Refusal.empty()) {
    close(Fd);
    throw std::runtime_error(Refusal);
  }
  std::string Text;
  char Buf[65536];
  for (;;) {
    ssize_t Got = read(Fd, Buf, sizeof Buf);
    // A read cut short by a signal is retried and is not treated as a failure.
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) {
      close(Fd);
      throw std::runtime_error("Unable to read " + FileName);
    }
    if (Got == 0) break;
    Text.append(Buf, size_t(Got));
    // Because the check runs after each append, at most Limit plus one 65536-byte chunk is held
    // before the read is refused.
    if (Text.size() > Limit) {  // it grew while being read
      close(Fd);
      throw std::runtime_error(TooLarge(FileName, Limit));
    }
  }
  close(Fd);
  return Text;
}

std::string FileErrorCause(int E) {
  switch (E) {
    case ENOSPC: case EDQUOT: return "the disk is full";
    case EFBIG: return "the file is larger than the disk or the system allows";
    case EROFS: return "the disk is read-only";
    case EACCES: case EPERM: return "permission denied";
    case EISDIR: return "a folder stands in its place";
    case ENOENT: case ENOTDIR: return "its folder does not exist";
    case EIO: return "the disk reported an error";
    case ELOOP: return "a loop of links stands in its place";
    default: return std::strerror(E);
  }
}

std::string WriteFileDurably(const std::string& FileName, const std::string& Text) {
  // O_TRUNC empties an existing file before writing, so a failure partway leaves a short file
  // under this name. That is why a save is written to a ".tmp" name first.
  int Fd = open(FileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (Fd < 0) return FileErrorCause(errno);
  size_t Done = 0;
  while (Done < Text.size()) {
    // write may take fewer bytes than asked, so the loop resumes from Done until the whole text is
    // out.
    ssize_t Put = write(Fd, Text.data() + Done, Text.size() - Done);
    if (Put < 0 && errno == EINTR) continue;
    if (Put <= 0) {
      // A write that takes nothing without an error is a full disk.
      const int E = Put < 0 ? errno : ENOSPC;
      close(Fd);
      return FileErrorCause(E);
    }
    Done += size_t(Put);
  }
  // fsync runs before close, so "" is returned only once the bytes have reached the disk and not
  // just the cache.
  if (fsync(Fd) != 0) {
    const int E = errno;
    close(Fd);
    return FileErrorCause(E);
  }
  // close can report an error from earlier writes, so its result decides the return value too.
  return close(Fd) == 0 ? "" : FileErrorCause(errno);
}

std::string LinkFile(const std::string& From, const std::string& To) {
  if (link(From.c_str(), To.c_str()) == 0) return "";
  // Only these errno values mean the disk refuses links as such. Any other failure, such as EEXIST
  // for a To that already exists, is reported and nothing is copied.
  if (errno != EPERM && errno != EXDEV && errno != EMLINK && errno != ENOTSUP) return FileErrorCause(errno);
  try {
    // The copy goes through ReadTextFile, so From meets the same regular-file and MaxFileBytes
    // rules. A refusal thrown there becomes this function's message.
    return WriteFileDurably(To, ReadTextFile(From));
  } catch (const std::runtime_error& E) {
    return E.what();
  }
}

void SyncFolder(const std::string& Folder) {
  // An empty folder, as FolderOf gives for a bare name, means the current directory. A folder that
  // cannot be opened is skipped without any report.
  int Fd = open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return;
  fsync(Fd);
  close(Fd);
}

bool FileExists(const std::string& FileName) {
  struct stat St;
  // stat follows links, so a link that leads nowhere counts as absent here, while NameExists
  // counts it as present.
  return stat(FileName.c_str(), &St) == 0;
}

bool NameExists(const std::string& FileName) {
  struct stat St;
  return lstat(FileName.c_str(), &St) == 0;
}

bool IsFolder(const std::string& FileName) {
  struct stat St;
  return stat(FileName.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

bool IsSpecial(const std::string& FileName) {
  struct stat St;
  // Because stat follows links, a link to a device or a pipe also counts as special.
  return stat(FileName.c_str(), &St) == 0 && !S_ISDIR(St.st_mode) && !S_ISREG(St.st_mode);
}

bool MakeFolders(const std::string& Folder) {
  if (Folder.empty()) return true;
  std::error_code Ec;
  // The error_code form never throws. Success is judged afterwards by is_directory, so a folder
  // that already exists counts as success and a file in its place counts as failure.
  std::filesystem::create_directories(Folder, Ec);
  return std::filesystem::is_directory(Folder, Ec);
}

bool RenameFile(const std::string& From, const std::string& To) {
  return std::rename(From.c_str(), To.c_str()) == 0;
}

bool RemoveFile(const std::string& FileName) { return std::remove(FileName.c_str()) == 0; }

std::string FolderOf(const std::string& FileName) {
  // For example, "saves/a.json" gives "saves" and "a.json" gives "".
  return std::filesystem::path(FileName).parent_path().string();
}

std::string FolderlessName(const std::string& FileName) {
  return std::filesystem::path(FileName).filename().string();
}

std::string ProgramRoot() {
  namespace fs = std::filesystem;
  std::error_code Ec;
  // /proc/self/exe names the running program on Linux. If it cannot be read, Ec is set and the
  // current directory is used in its place.
  fs::path Program = fs::read_symlink("/proc/self/exe", Ec).parent_path();
  if (Ec) Program = fs::current_path(Ec);
  // Beside the program (a build folder), one above it (a source tree), else
  // where an install puts them: PREFIX/bin/kestmarch reads PREFIX/share/kestmarch.
  const fs::path Candidates[] = {Program, Program.parent_path(), Program.parent_path() / "share" / "kestmarch"};
  // This is the folder kept when no candidate holds "assets/font.bmp".
  fs::path Folder = Program.parent_path();
  for (const fs::path& C : Candidates)
    if (fs::exists(C / "assets" / "font.bmp", Ec)) {
      Folder = C;
      break;
    }
  std::string Root = Folder.string();
  // For example, "/usr/share/kestmarch" becomes "/usr/share/kestmarch/", and an empty path becomes
  // "/".
  return Root.empty() || Root.back() != '/' ? Root + "/" : Root;
}

std::string LocalTimestamp() {
  std::time_t Now = std::time(nullptr);
  std::tm Local{};
  // localtime_r fills the caller's own struct instead of shared static storage. The 32-byte buffer
  // fits the 19 characters of the format plus the NUL.
  localtime_r(&Now, &Local);
  char Buf[32];
  std::strftime(Buf, sizeof Buf, "%Y-%m-%d %H:%M:%S", &Local);
  return Buf;
}
