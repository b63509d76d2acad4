/*
 * Relays bytes between each accepted client and a server connection opened for it, from one
 * background thread that runs poll over a wake pipe, the listening socket and both ends of every
 * pair. Callers on other threads never touch the pairs: they record a command under the mutex,
 * write a byte to the pipe and wait until the loop has carried it out. The loop owns the pairs and
 * consults the armed drop each time a client's bytes arrive.
 */
#include "support/drop_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "support/test_database.h"

namespace quirel::test {

namespace {

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    // MSG_NOSIGNAL turns a write to a closed peer into a false return; otherwise SIGPIPE could end
    // the test process.
    ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

int ConnectTo(const std::string& host, int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  // inet_pton reads only dotted numbers, so "localhost" is translated here and any other host name
  // gives -1.
  if (::inet_pton(AF_INET, host == "localhost" ? "127.0.0.1" : host.c_str(), &a.sin_addr) != 1 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

struct Pair {
  int client = -1, server = -1;
  bool dropOnAnswer = false;
};

// The -1 left behind marks the pair for removal at the end of the loop's pass and makes a second
// call harmless.
void Shut(Pair& p) {
  if (p.client >= 0) ::close(p.client);
  if (p.server >= 0) ::close(p.server);
  p.client = p.server = -1;
}

}  // namespace

DropProxy::DropProxy() : DropProxy(TestDatabase::Host(), TestDatabase::Port()) {}

DropProxy::DropProxy(std::string host, int port) : host_(std::move(host)), targetPort_(port) {
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // The port in the address is still 0, so bind picks a free one and getsockname reads it back.
  if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 64) != 0 ||
      ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0)
    throw std::runtime_error("DropProxy: cannot listen on 127.0.0.1");
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this] { Loop(); });
}

DropProxy::~DropProxy() {
  {
    std::lock_guard<std::mutex> l(m_);
    stop_ = true;
  }
  char c = 0;
  (void)!::write(wake_[1], &c, 1);
  // Joined before the descriptors are closed, since the loop polls them until it sees stop_.
  thread_.join();
  ::close(listen_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

int DropProxy::Accepted() {
  std::lock_guard<std::mutex> l(m_);
  return accepted_;
}

void DropProxy::Command(Arm arm, int skip, bool dropAll) {
  std::unique_lock<std::mutex> l(m_);
  // DropAll passes None, which leaves a drop armed earlier in place.
  if (arm != Arm::None) {
    arm_ = arm;
    skip_ = skip;
  }
  dropAll_ = dropAll_ || dropAll;
  uint64_t mine = ++asked_;
  char c = 0;
  (void)!::write(wake_[1], &c, 1);
  // Waiting releases m_, which the loop needs to take the command. If two callers hold tickets 5
  // and 6, one pass may set done_ to 6 and release both.
  cv_.wait(l, [&] { return done_ >= mine; });
}

void DropProxy::DropAll() { Command(Arm::None, 0, true); }
void DropProxy::DropNextRequest(int skip) { Command(Arm::Request, skip, false); }
void DropProxy::DropNextAnswer(int skip) { Command(Arm::Answer, skip, false); }

void DropProxy::Loop() {
  std::vector<Pair> pairs;
  std::vector<char> buf(1 << 16);
  for (;;) {
    std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
    for (const Pair& p : pairs) {
      fds.push_back({p.client, POLLIN, 0});
      fds.push_back({p.server, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
    if (fds[0].revents) {
      char c[64];
      (void)!::read(wake_[0], c, sizeof c);
      std::lock_guard<std::mutex> l(m_);
      if (stop_) {
        for (Pair& p : pairs) Shut(p);
        return;
      }
      if (dropAll_) {
        for (Pair& p : pairs) Shut(p);
        pairs.clear();
        dropAll_ = false;
      }
      done_ = asked_;
      cv_.notify_all();
      continue;   // the descriptors polled may have been closed
    }
    const size_t polled = pairs.size();   // a pair accepted below has nothing to read yet
    if (fds[1].revents & POLLIN) {
      int c = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c >= 0) {
        int one = 1;
        ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        int s = ConnectTo(host_, targetPort_);
        if (s < 0) ::close(c);
        else pairs.push_back(Pair{c, s, false});
        std::lock_guard<std::mutex> l(m_);
        ++accepted_;
      }
    }
    for (size_t i = 0; i < polled; ++i) {
      Pair& p = pairs[i];
      // Hang-ups and errors count too: recv then returns 0 or less and the pair is shut.
      short fromClient = fds[2 + 2 * i].revents, fromServer = fds[3 + 2 * i].revents;
      if (fromClient) {
        ssize_t n = ::recv(p.client, buf.data(), buf.size(), 0);
        Arm arm;
        {
          std::lock_guard<std::mutex> l(m_);
          arm = n > 0 ? arm_ : Arm::None;
          // A request is whatever one recv returns, up to 65536 bytes. With a skip of 2, two reads
          // pass, from any clients, and the third takes the drop and disarms it.
          if (arm != Arm::None && skip_ > 0) {
            --skip_;
            arm = Arm::None;
          } else if (arm != Arm::None) {
            arm_ = Arm::None;
          }
        }
        if (n <= 0 || arm == Arm::Request || !WriteAll(p.server, buf.data(), static_cast<size_t>(n))) {
          Shut(p);
          continue;
        }
        if (arm == Arm::Answer) p.dropOnAnswer = true;
      }
      if (fromServer) {
        ssize_t n = ::recv(p.server, buf.data(), buf.size(), 0);
        if (n <= 0 || p.dropOnAnswer || !WriteAll(p.client, buf.data(), static_cast<size_t>(n))) Shut(p);
      }
    }
    // Removed only after the pass, because pair i must keep matching fds entries 2 + 2i and 3 +
    // 2i.
    std::erase_if(pairs, [](const Pair& p) { return p.client < 0; });
  }
}

}  // namespace quirel::test
