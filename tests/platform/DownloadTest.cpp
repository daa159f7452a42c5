// Downloads from a small HTTP server on the loopback address, run by the test itself: a
// complete answer replaces the file, every failure leaves it as it was and ends in time.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "platform/io/Download.h"

namespace {

using Clock = std::chrono::steady_clock;

// One answer of the server: it is given the connected socket and the request's path.
using Answer = std::function<void(int socket, const std::string& path, const std::atomic<bool>& stop)>;

// Answers connections on 127.0.0.1 one after another until destroyed.
class LoopbackServer {
public:
    // The port is bound as 0 so the kernel picks a free one, and getsockname then reads back which
    // port that was. The serving thread starts last, after listener_ and port_ are set. Any failed
    // step throws, so no test runs against a server that is not listening.
    explicit LoopbackServer(Answer answer) : answer_(std::move(answer)) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;  // any free port
        socklen_t length = sizeof address;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, 8) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot start the test server");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    // Setting stop_ before join ends Serve within one 50 ms poll and releases any answer waiting
    // in WaitForStop. Joining before close means the thread never polls a closed descriptor.
    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        close(listener_);
    }

    // The default path ends in the same file name as the test's target file.
    std::string Url(const std::string& path = "/TEXTURE.bmp") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int Port() const { return port_; }
    // Counts accepted connections, including ones that never send a request, so a test can bound
    // how many hops a redirect chain took.
    int Connections() const { return connections_; }

private:
    // Connections are served one at a time on this thread, so a slow answer delays the next accept
    // and the destructor. Answers that wait therefore check stop. The 50 ms poll lets stop_ be
    // seen without a connection arriving.
    void Serve() {
        while (!stop_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (poll(&waiting, 1, 50) <= 0) continue;
            const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            // Counted before the request is read, so a client that connects and sends nothing
            // still counts.
            ++connections_;
            const std::string path = ReadRequestPath(connection);
            answer_(connection, path, stop_);
            close(connection);
        }
    }

    // Reads the request head (bounded in size and time) and returns the path it asks for.
    std::string ReadRequestPath(int connection) {
        std::string request;
        char buffer[1024];
        const auto deadline = Clock::now() + std::chrono::seconds(3);
        // Reading ends at the blank line that closes the head, at 16384 bytes, after 3 s or on
        // stop, so a client that never finishes its request cannot hold the server.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 &&
               Clock::now() < deadline && !stop_) {
            pollfd readable{connection, POLLIN, 0};
            if (poll(&readable, 1, 50) <= 0) continue;
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            // 0 means the client closed the connection and a negative value means an error; either
            // way the path is taken from what has arrived.
            if (got <= 0) break;
            request.append(buffer, static_cast<size_t>(got));
        }
        const size_t start = request.find(' ');
        const size_t end = request.find(' ', start + 1);
        // For "GET /moved HTTP/1.1" start is 3 and end is 10, so substr(4, 6) gives "/moved". A
        // request without two spaces gives "".
        if (start == std::string::npos || end == std::string::npos) return "";
        return request.substr(start + 1, end - start - 1);
    }

    Answer answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

// Loops because send may take only part of the text. MSG_NOSIGNAL keeps a client that has closed
// from raising SIGPIPE in the test process.
void Send(int socket, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;  // the client went away
        sent += static_cast<size_t>(n);
    }
}

// Waits until the server stops, at most ten seconds: a server that never answers.
void WaitForStop(const std::atomic<bool>& stop) {
    // 200 steps of 50 ms give the ten seconds; stop cuts the wait short when the server is
    // destroyed.
    for (int i = 0; i < 200 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// Every header in extra must end in "\r\n"; the last "\r\n" is the blank line that ends the head.
std::string Head(const std::string& status, const std::string& extra = "") {
    return "HTTP/1.1 " + status + "\r\nConnection: close\r\n" + extra + "\r\n";
}

// Captures status and body by value, so the answer stays valid after the caller's strings are
// gone. Content-Length always matches the body sent.
Answer Respond(const std::string& status, const std::string& body) {
    return [=](int socket, const std::string&, const std::atomic<bool>&) {
        Send(socket, Head(status, "Content-Length: " + std::to_string(body.size()) + "\r\n") + body);
    };
}

// 2 + 3000 + 1 + 3 = 3006 bytes, under the 8192-byte bound. The NUL is added as a one-character
// string because a literal would end at it, and it checks that nothing stops copying at a zero
// byte.
const std::string kNewBody = std::string("BM") + std::string(3000, '\x7f') + std::string(1, '\0') + "end";
const std::string kOldBody = "the file an earlier run left here\n";

class DownloadTest : public testing::Test {
protected:
    // mkdtemp fills in the X's in place, so every test gets its own folder. The limits are one
    // second to connect, two seconds in all and 8192 bytes.
    void SetUp() override {
        char name[] = "/tmp/download-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder_ = name;
        target_ = folder_ + "/TEXTURE.bmp";
        limits_.connectTimeoutSeconds = 1;
        limits_.totalTimeoutSeconds = 2;
        limits_.maxBytes = 8192;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void WriteTarget(const std::string& text) const { std::ofstream(target_, std::ios::binary) << text; }
    std::string ReadTarget() const {
        std::ifstream file(target_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // Counts every entry, directories included, so 1 means only the target is there.
    int FilesInFolder() const {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            (void)entry;
            ++count;
        }
        return count;
    }

    // Downloads and checks that it failed within the time bound, left the earlier file
    // byte for byte as it was and left no temporary file behind.
    void ExpectFailureKeepsFile(const std::string& url) {
        WriteTarget(kOldBody);
        const auto start = Clock::now();
        EXPECT_FALSE(platform::DownloadToFile(url, target_, limits_)) << url;
        // With a two-second total bound the download must fail within 3500 ms, which leaves room
        // for the connect timeout and scheduling.
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(limits_.totalTimeoutSeconds * 1000 + 1500));
        EXPECT_EQ(ReadTarget(), kOldBody);
        EXPECT_EQ(FilesInFolder(), 1);
    }

    std::string folder_;
    std::string target_;
    platform::DownloadLimits limits_;
};

TEST_F(DownloadTest, CompleteTransferCreatesOrReplacesTheFile) {
    LoopbackServer server(Respond("200 OK", kNewBody));
    // The folder starts empty, so this first download creates the file.
    ASSERT_TRUE(platform::DownloadToFile(server.Url(), target_, limits_));
    EXPECT_EQ(ReadTarget(), kNewBody);

    WriteTarget(kOldBody);
    ASSERT_TRUE(platform::DownloadToFile(server.Url(), target_, limits_));
    EXPECT_EQ(ReadTarget(), kNewBody);
    EXPECT_EQ(FilesInFolder(), 1);
    EXPECT_EQ(std::filesystem::status(target_).permissions() & std::filesystem::perms::owner_read,
              std::filesystem::perms::owner_read);
}

TEST_F(DownloadTest, EmptyBodyAndBodyWithoutLengthAreComplete) {
    LoopbackServer empty(Respond("200 OK", ""));
    WriteTarget(kOldBody);
    // A declared length of 0 is a complete answer and leaves an empty file in place of the earlier
    // one.
    ASSERT_TRUE(platform::DownloadToFile(empty.Url(), target_, limits_));
    EXPECT_EQ(ReadTarget(), "");

    // Without a length the body ends where the server closes the connection.
    LoopbackServer unsized([](int socket, const std::string&, const std::atomic<bool>&) {
        Send(socket, Head("200 OK") + kNewBody);
    });
    ASSERT_TRUE(platform::DownloadToFile(unsized.Url(), target_, limits_));
    EXPECT_EQ(ReadTarget(), kNewBody);
}

TEST_F(DownloadTest, FollowsRedirectsBetweenHttpAddresses) {
    // One server answers both paths: the relative Location "/TEXTURE.bmp" is followed to the same
    // host and port on a second connection.
    LoopbackServer server([](int socket, const std::string& path, const std::atomic<bool>&) {
        if (path == "/moved") Send(socket, Head("302 Found", "Location: /TEXTURE.bmp\r\nContent-Length: 0\r\n"));
        else Respond("200 OK", kNewBody)(socket, path, {});
    });
    ASSERT_TRUE(platform::DownloadToFile(server.Url("/moved"), target_, limits_));
    EXPECT_EQ(ReadTarget(), kNewBody);
}

TEST_F(DownloadTest, ErrorAnswersKeepTheFile) {
    // 204 and 206 are in the 2xx range, yet they are expected to fail like the error codes.
    for (const char* status : {"404 Not Found", "500 Internal Server Error", "204 No Content",
                               "206 Partial Content"}) {
        LoopbackServer server(Respond(status, "an error page, not a picture"));
        ExpectFailureKeepsFile(server.Url());
    }
}

TEST_F(DownloadTest, RefusedConnectionKeepsTheFile) {
    int port = 0;
    {
        // Destroying the server at the closing brace closes its listener, so connecting to the
        // port is refused.
        LoopbackServer closed(Respond("200 OK", kNewBody));
        port = closed.Port();
    }  // nothing listens on the port any more
    ExpectFailureKeepsFile("http://127.0.0.1:" + std::to_string(port) + "/TEXTURE.bmp");
}

TEST_F(DownloadTest, SilentAndTricklingServersEndWithinTheBound) {
    // Accepts the connection but never answers, so only the total time bound can end the download.
    LoopbackServer silent([](int, const std::string&, const std::atomic<bool>& stop) { WaitForStop(stop); });
    ExpectFailureKeepsFile(silent.Url());

    LoopbackServer headOnly([](int socket, const std::string&, const std::atomic<bool>& stop) {
        Send(socket, Head("200 OK", "Content-Length: 100\r\n"));
        WaitForStop(stop);
    });
    ExpectFailureKeepsFile(headOnly.Url());

    // One byte every 20 ms would need about 20 s for the 1000 bytes. Data keeps arriving, so the
    // total bound, not a pause, must end it.
    LoopbackServer trickle([](int socket, const std::string&, const std::atomic<bool>& stop) {
        Send(socket, Head("200 OK", "Content-Length: 1000\r\n"));
        for (int i = 0; i < 1000 && !stop; ++i) {
            Send(socket, "x");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    ExpectFailureKeepsFile(trickle.Url());
}

TEST_F(DownloadTest, BodiesBeyondTheSizeBoundAreAbandoned) {
    // 8193 bytes with a matching Content-Length, one more than maxBytes.
    const std::string large(limits_.maxBytes + 1, 'L');
    LoopbackServer declared(Respond("200 OK", large));
    ExpectFailureKeepsFile(declared.Url());

    // Without a declared length only the count of received bytes can stop it.
    LoopbackServer endless([](int socket, const std::string&, const std::atomic<bool>& stop) {
        Send(socket, Head("200 OK"));
        const std::string block(4096, 'E');
        // 4096 blocks of 4096 bytes is 16 MiB. Once the client gives up, every Send fails at once,
        // so the loop ends quickly.
        for (int i = 0; i < 4096 && !stop; ++i) Send(socket, block);
    });
    ExpectFailureKeepsFile(endless.Url());

    // Exactly at the bound is still complete.
    LoopbackServer exact(Respond("200 OK", std::string(limits_.maxBytes, 'X')));
    ASSERT_TRUE(platform::DownloadToFile(exact.Url(), target_, limits_));
    EXPECT_EQ(ReadTarget().size(), static_cast<size_t>(limits_.maxBytes));
}

TEST_F(DownloadTest, ConnectionClosedMidBodyKeepsTheFile) {
    LoopbackServer server([](int socket, const std::string&, const std::atomic<bool>&) {
        // Declares 1000 bytes, sends 500 and closes.
        Send(socket, Head("200 OK", "Content-Length: 1000\r\n") + std::string(500, 'h'));
    });
    ExpectFailureKeepsFile(server.Url());

    LoopbackServer chunked([](int socket, const std::string&, const std::atomic<bool>&) {
        // The chunk size "100" is hexadecimal, 256 bytes, but only 100 follow and no closing
        // zero-length chunk is sent.
        Send(socket, Head("200 OK", "Transfer-Encoding: chunked\r\n") + "100\r\n" + std::string(100, 'c'));
    });
    ExpectFailureKeepsFile(chunked.Url());
}

TEST_F(DownloadTest, OnlyHttpAddressesAreFetched) {
    // Lies in /tmp beside the test folder, so FilesInFolder does not see it and TearDown does not
    // remove it; it is removed at the end.
    const std::string local = folder_ + "-secret.txt";  // beside the folder, not in it
    std::ofstream(local) << "not to be copied";
    ExpectFailureKeepsFile("file://" + local);
    ExpectFailureKeepsFile("ftp://127.0.0.1:1/TEXTURE.bmp");
    ExpectFailureKeepsFile("");

    // A redirect may not lead out of http either.
    LoopbackServer server([&](int socket, const std::string&, const std::atomic<bool>&) {
        Send(socket, Head("302 Found", "Location: file://" + local + "\r\nContent-Length: 0\r\n"));
    });
    WriteTarget(kOldBody);
    EXPECT_FALSE(platform::DownloadToFile(server.Url(), target_, limits_));
    EXPECT_EQ(ReadTarget(), kOldBody);
    std::filesystem::remove(local);
}

TEST_F(DownloadTest, RedirectLoopsEnd) {
    LoopbackServer server([](int socket, const std::string&, const std::atomic<bool>&) {
        Send(socket, Head("302 Found", "Location: /again\r\nContent-Length: 0\r\n"));
    });
    ExpectFailureKeepsFile(server.Url());
    // The initial request plus the redirects followed stay within seven connections, so the loop
    // ends.
    EXPECT_LE(server.Connections(), 7);
}

TEST_F(DownloadTest, MissingFolderOrDirectoryInTheWayFails) {
    LoopbackServer server(Respond("200 OK", kNewBody));
    EXPECT_FALSE(platform::DownloadToFile(server.Url(), folder_ + "/no-such-folder/TEXTURE.bmp", limits_));
    // The target path is taken by a directory that has a child. The checks below confirm that both
    // survive and no temporary file is left.
    std::filesystem::create_directory(folder_ + "/TEXTURE.bmp");
    std::filesystem::create_directory(folder_ + "/TEXTURE.bmp/inside");
    EXPECT_FALSE(platform::DownloadToFile(server.Url(), target_, limits_));
    EXPECT_EQ(FilesInFolder(), 1);
    EXPECT_TRUE(std::filesystem::is_directory(target_ + "/inside"));
}

}  // namespace
