#pragma once
// A TCP proxy on 127.0.0.1 in front of a server (the test database server by default) that
// drops connections on demand: it stands in for a server that restarts, kills a connection or
// loses an answer, without touching the server that other tests share.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace quirel::test {

class DropProxy {
public:
  DropProxy();                                   // in front of TestDatabase's host and port
  DropProxy(std::string host, int port);
  ~DropProxy();
  DropProxy(const DropProxy&) = delete;
  DropProxy& operator=(const DropProxy&) = delete;

  int Port() const { return port_; }             // where clients connect instead of the server
  int Accepted();                                // connections accepted so far

  // Closes every open connection now, as a restarting server does; returns once they are shut.
  void DropAll();
  // The next request any client sends (after letting `skip` requests through) is swallowed and
  // its connection closed: the client's send succeeds, its read finds the connection gone, the
  // server never sees the request.
  void DropNextRequest(int skip = 0);
  // The next request (after `skip`) reaches the server; its connection is closed when the
  // answer comes, and the answer is not passed on: the server did the work, the client never
  // hears of it.
  void DropNextAnswer(int skip = 0);

private:
  enum class Arm { None, Request, Answer };
  void Loop();
  void Command(Arm arm, int skip, bool dropAll);
  std::string host_;
  int targetPort_ = 0;
  int port_ = 0;
  int listen_ = -1;
  int wake_[2] = {-1, -1};
  std::mutex m_;
  std::condition_variable cv_;
  uint64_t asked_ = 0, done_ = 0;                // commands asked and carried out
  Arm arm_ = Arm::None;
  int skip_ = 0;
  bool dropAll_ = false;
  bool stop_ = false;
  int accepted_ = 0;
  std::thread thread_;
};

}  // namespace quirel::test
