/*
 * Answers GET and HEAD requests with files read from one folder, for a client on the same machine.
 * The constructor binds and listens before it starts the accepting thread, so a client can connect
 * as soon as the object exists. That thread hands each connection to a thread of its own, which
 * reads one request head, sends at most one response and lets the socket close. The destructor
 * ends and joins the accepting thread first, since that thread is what adds to the list of
 * connection threads joined next.
 */
#include "tests/browser/static_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "tests/support/test_support.h"

namespace album::test {

namespace {

// A browser may open a connection ahead of need and send nothing on it
// for a while; on a loaded machine that while can be long, and a connection
// closed before its request is a failed image.
constexpr timeval kReadTimeout{.tv_sec = 60, .tv_usec = 0};
constexpr std::size_t kMaxRequest = 16 * 1024;

// The comparison is case-sensitive, so "a.JPG" goes out as application/octet-stream.
std::string ContentType(const std::filesystem::path& file) {
  const std::string extension = file.extension().string();
  if (extension == ".htm" || extension == ".html") return "text/html";
  if (extension == ".jpg") return "image/jpeg";
  if (extension == ".png") return "image/png";
  return "application/octet-stream";
}

// The request head, up to the empty line; empty when none came.
std::string ReadRequestHead(int fd) {
  std::string head;
  char buffer[4096];
  // The whole head is searched after every read because the empty line may be split between two of
  // them. The limit is checked before a read, so the head can end up to 4095 bytes above it.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequest) {
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    // Zero means the client closed, a negative value an error or the read timeout. A partial head
    // is dropped, and Answer then closes without a response.
    if (got <= 0) return {};
    head.append(buffer, static_cast<std::size_t>(got));
  }
  return head;
}

void SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; the default SIGPIPE would
    // end the whole test process. One call may take only part of the bytes, hence the loop.
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

std::string Response(std::string_view status, const std::string& type, const std::string& body,
                     bool withBody) {
  // Content-Length gives the body's size even when the body is left out, as a HEAD response
  // should.
  std::string response = "HTTP/1.1 " + std::string(status) + "\r\nContent-Type: " + type +
                         "\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: close\r\n\r\n";
  if (withBody) response += body;
  return response;
}

// Only plain names below the root: no "..", no escapes, no query.
bool IsServablePath(std::string_view path) {
  if (!path.starts_with('/') || path.find("..") != std::string_view::npos) return false;
  return path.find_first_not_of(
             "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
             "/._-") == std::string_view::npos;
}

}  // namespace

Socket::~Socket() {
  if (fd_ >= 0) close(fd_);
}

StaticServer::StaticServer(std::string root)
    : root_(std::move(root)), listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  if (listener_.fd() < 0) throw std::runtime_error("no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname below reads back which one it was.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (bind(listener_.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_.fd(), 64) != 0 ||
      getsockname(listener_.fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // The destructor does not run after a throw here, but the finished member listener_ still
    // closes its descriptor.
    throw std::runtime_error("cannot listen on the loopback interface");
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { AcceptConnections(); });
}

StaticServer::~StaticServer() {
  stopping_ = true;
  // Wakes the blocked accept; the listener closes with the object.
  shutdown(listener_.fd(), SHUT_RDWR);
  acceptor_.join();
  // Connection threads never take this mutex, so joining them under it cannot deadlock. A silent
  // client can delay the join until its read times out.
  const std::lock_guard lock(connections_mutex_);
  for (std::thread& connection : connections_) connection.join();
}

std::string StaticServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
}

void StaticServer::AcceptConnections() {
  while (!stopping_) {
    Socket connection(accept4(listener_.fd(), nullptr, nullptr, SOCK_CLOEXEC));
    if (connection.fd() < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // shut down, or nothing more can be accepted
    }
    setsockopt(connection.fd(), SOL_SOCKET, SO_RCVTIMEO, &kReadTimeout, sizeof kReadTimeout);
    const std::lock_guard lock(connections_mutex_);
    // The closure owns the socket, which closes when the thread is done. Finished threads stay in
    // the list until the destructor joins them.
    connections_.emplace_back([this, connection = std::move(connection)] { Answer(connection); });
  }
}

void StaticServer::Answer(const Socket& connection) const {
  const std::string head = ReadRequestHead(connection.fd());
  const std::size_t methodEnd = head.find(' ');
  const std::size_t pathEnd = head.find(' ', methodEnd + 1);
  // For "GET /pages/0.htm HTTP/1.1" the spaces are at 3 and 16, so the path is the 12 characters
  // from 4. An empty head has no space and ends here.
  if (methodEnd == std::string::npos || pathEnd == std::string::npos) return;
  const std::string method = head.substr(0, methodEnd);
  const std::string path = head.substr(methodEnd + 1, pathEnd - methodEnd - 1);
  const bool withBody = method != "HEAD";

  if (method != "GET" && method != "HEAD") {
    SendAll(connection.fd(), Response("405 Method Not Allowed", "text/plain", "", true));
    return;
  }
  // Joined as text: the path starts with a slash, and the filesystem's own "/" operator would let
  // it replace the root.
  const std::filesystem::path file = root_ + path;
  std::error_code error;
  // With an error code passed in, a file that cannot be examined gives false and a 404 instead of
  // an exception in this thread. A folder, such as "/", gets the 404 too.
  if (!IsServablePath(path) || !std::filesystem::is_regular_file(file, error)) {
    SendAll(connection.fd(), Response("404 Not Found", "text/plain", "", true));
    return;
  }
  SendAll(connection.fd(), Response("200 OK", ContentType(file), ReadFile(file), withBody));
}

}  // namespace album::test
