#include "core/page_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace album {

namespace {

constexpr std::size_t kFlushSize = 64 * 1024;
constexpr int kTempNameAttempts = 100;

// Whether a page could be opened for writing at `path` at all: a folder in
// its place, or a file we may not write, makes the page one that is skipped.
bool CanReplace(const std::string& path) {
  if (path.empty()) return false;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (S_ISDIR(info.st_mode)) return false;
  return ::access(path.c_str(), W_OK) == 0;
}

// A hidden name beside the page, unique to this process and attempt.
std::string TempPathFor(const std::string& path, int attempt) {
  const std::string::size_type slash = path.rfind('/');
  const std::string::size_type nameStart = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, nameStart) + "." + path.substr(nameStart) + "." +
         std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool Flush(int fd, std::string& buffer) {
  const bool written = WriteAll(fd, buffer);
  buffer.clear();
  return written;
}

// Drops a page that cannot be completed; the target stays as it was.
void Discard(int& fd, const std::string& tempPath) {
  ::close(fd);
  fd = -1;
  ::unlink(tempPath.c_str());
}

}  // namespace

PageFile::PageFile(const std::string& path) : path_(path) {
  if (!CanReplace(path_)) return;
  // Mode 0666 lets the umask decide, as for any new file.
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    std::string tempPath = TempPathFor(path_, attempt);
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      temp_path_ = std::move(tempPath);
      return;
    }
    if (errno != EEXIST) return;
  }
}

PageFile::~PageFile() {
  if (fd_ >= 0) Discard(fd_, temp_path_);
}

bool PageFile::is_open() const {
  return fd_ >= 0;
}

void PageFile::WritePageText(std::string_view text) {
  if (fd_ < 0) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
      buffer_ += '%';
      ++i;
    } else if (c == '\n') {
      buffer_ += "\r\n";
    } else {
      buffer_ += c;
    }
  }
  if (buffer_.size() >= kFlushSize && !Flush(fd_, buffer_)) Discard(fd_, temp_path_);
}

void PageFile::Close() {
  if (fd_ < 0) return;
  bool complete = Flush(fd_, buffer_);
  complete = ::close(fd_) == 0 && complete;
  fd_ = -1;
  if (!complete || ::rename(temp_path_.c_str(), path_.c_str()) != 0) {
    ::unlink(temp_path_.c_str());
  }
}

void PageWriter::WriteExpanded(std::string text) {
  settings_.ExpandPlaceholders(text);
  file_.WritePageText(text);
}

void PageWriter::WriteExpandedLine(std::string_view line) {
  std::string text(line);
  settings_.ExpandPlaceholders(text);
  text += '\n';
  file_.WritePageText(text);
}

void PageWriter::WriteLine(std::string_view line) {
  std::string text(line);
  text += '\n';
  file_.WritePageText(text);
}

void WritePage(const std::string& path, StyleSettings& settings,
               const std::function<void(PageWriter&)>& write) {
  PageFile file(path);
  if (!file.is_open()) return;
  PageWriter page(file, settings);
  write(page);
  file.Close();
}

void AppendLines(std::string& block, LineArray lines) {
  for (const std::string_view line : lines) {
    block += line;
    block += '\n';
  }
}

std::optional<Marker> FindMarker(std::string_view text, std::span<const Marker> order) {
  for (const Marker marker : order) {
    if (text.find(MarkerText(marker)) != std::string_view::npos) return marker;
  }
  return std::nullopt;
}

void WriteTemplate(PageWriter& page, LineArray pageTemplate, MarkerTest test,
                   std::span<const Marker> order, const std::function<void(Marker)>& onMarker) {
  for (const std::string_view line : pageTemplate) {
    if (test == MarkerTest::BeforeExpansion) {
      if (const std::optional<Marker> marker = FindMarker(line, order)) {
        onMarker(*marker);
      } else {
        page.WriteExpandedLine(line);
      }
      continue;
    }
    // The line feed a line gets before expansion can neither form nor split
    // a placeholder or a marker, so it is added when the line is written.
    std::string expanded(line);
    page.settings().ExpandPlaceholders(expanded);
    if (const std::optional<Marker> marker = FindMarker(expanded, order)) {
      onMarker(*marker);
    } else {
      page.WriteLine(expanded);
    }
  }
}

void WriteHeaderLine(PageWriter& page, bool shown, std::string_view line) {
  if (shown) page.WriteExpandedLine(line);
}

bool WriteHeaderMarker(PageWriter& page, Marker marker, const HeaderLines& lines) {
  const StyleSettings& settings = page.settings();
  switch (marker) {
    case Marker::HeaderCollectionTitle:
      WriteHeaderLine(page, !settings.collection_title.empty(), lines.collection_title);
      return true;
    case Marker::HeaderCollectionDescription:
      WriteHeaderLine(page, !settings.collection_desc.empty(), lines.collection_description);
      return true;
    case Marker::HeaderPhotoTitle:
      WriteHeaderLine(page, !settings.values.PhotoTitle.empty(), lines.photo_title);
      return true;
    case Marker::Navigation:
    case Marker::TableContent:
    case Marker::TableMainImage:
      return false;
  }
  return false;
}

}  // namespace album
