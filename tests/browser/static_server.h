// A static file server on the loopback interface for the browser test. It
// answers GET and HEAD with the files under one folder and labels pages as
// the common servers do by default: "text/html", with no charset.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace album::test {

// A socket descriptor, closed when the owner goes.
class Socket {
 public:
  explicit Socket(int fd = -1) : fd_(fd) {}
  ~Socket();
  Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Socket& operator=(Socket&&) = delete;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  int fd() const { return fd_; }

 private:
  int fd_;
};

class StaticServer {
 public:
  // Serves `root` on 127.0.0.1 at a free port, from a thread of its own.
  explicit StaticServer(std::string root);
  // Stops listening and waits for the requests under way.
  ~StaticServer();
  StaticServer(const StaticServer&) = delete;
  StaticServer& operator=(const StaticServer&) = delete;

  // http://127.0.0.1:<port>/ followed by `path`.
  std::string Url(const std::string& path) const;

 private:
  void AcceptConnections();
  void Answer(const Socket& connection) const;

  const std::string root_;
  Socket listener_;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  std::mutex connections_mutex_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace album::test
