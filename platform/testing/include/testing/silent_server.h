// A PostgreSQL address that accepts the connection and never answers, for the tests that prove a
// connection gives up after its connect timeout instead of waiting for ever. Header-only.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace vael::testing {

class SilentServer {
public:
    // Listens on a free loopback port: the kernel completes the handshake; nobody ever answers.
    // std::runtime_error when the socket cannot be set up.
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0) throw std::runtime_error("socket failed");
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 4) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            close(fd_);
            throw std::runtime_error("cannot listen on a loopback port");
        }
        port_ = ntohs(addr.sin_port);
    }
    ~SilentServer() { close(fd_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    // A connection string for it (any database and user; no SSL).
    std::string ConnInfo() const {
        return "host=127.0.0.1 port=" + std::to_string(port_) + " dbname=x user=x sslmode=disable";
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace vael::testing
