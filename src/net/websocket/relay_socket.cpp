#include "net/websocket/relay_socket.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "net/messages.h"

namespace net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

std::optional<RelayAddress> parseRelayAddress(const std::string& url) {
    const std::string scheme = "ws://";
    if (url.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
    std::string rest = url.substr(scheme.size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.empty() || rest.find_first_of("/?#@ ") != std::string::npos) return std::nullopt;
    RelayAddress a;
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string::npos) {
        a.host = rest;
        a.port = "80";
    } else {
        a.host = rest.substr(0, colon);
        a.port = rest.substr(colon + 1);
        if (a.host.empty() || a.port.empty() || a.port.size() > 5 ||
            a.port.find_first_not_of("0123456789") != std::string::npos || std::stoi(a.port) == 0 ||
            std::stoi(a.port) > 65535)
            return std::nullopt;
    }
    return a;
}

namespace {

std::chrono::steady_clock::duration toDuration(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

class BeastSocket final : public RelaySocket {
public:
    explicit BeastSocket(std::function<void()> onMessage) : ws_(asio::make_strand(io_)), onMessage_(std::move(onMessage)) {}

    ~BeastSocket() override {
        if (!ended_flag()) close(1.0);
        io_.stop();
        if (thread_.joinable()) thread_.join();
    }

    bool connect(const RelayAddress& relay, const std::string& path, double timeoutSeconds, std::string& error) {
        beast::get_lowest_layer(ws_).expires_after(toDuration(timeoutSeconds));
        resolver_.async_resolve(relay.host, relay.port, [this, path, host = relay.host + ":" + relay.port](
                                                            beast::error_code ec, tcp::resolver::results_type results) {
            if (ec) return connected(ec, "cannot find the relay");
            beast::get_lowest_layer(ws_).async_connect(results, [this, path, host](beast::error_code ec2, auto) {
                if (ec2) return connected(ec2, "cannot reach the relay");
                ws_.set_option(websocket::stream_base::decorator([](websocket::request_type& req) {
                    req.set(beast::http::field::user_agent, "tolmark");
                }));
                ws_.binary(true);
                // nchan passes on only the first frame of a fragmented message.
                ws_.auto_fragment(false);
                ws_.read_message_max(kMaxMessageBytes + 1024);
                ws_.async_handshake(host, path, [this](beast::error_code ec3) {
                    if (ec3) return connected(ec3, "the relay refused the room");
                    beast::get_lowest_layer(ws_).expires_never();
                    connected({}, "");
                    readNext();
                });
            });
        });
        thread_ = std::thread([this] { io_.run(); });
        std::unique_lock lock(mutex_);
        // The name lookup has no timer of its own: the wait bounds it too.
        if (!cv_.wait_for(lock, toDuration(timeoutSeconds + 1.0), [&] { return connectDone_; })) {
            error = "cannot reach the relay: timed out";
            return false;
        }
        error = connectError_;
        return error.empty();
    }

    void send(std::vector<std::uint8_t> message) override {
        asio::post(ws_.get_executor(), [this, m = std::move(message)]() mutable {
            if (closing_ || ended_flag()) return;
            outgoing_.push_back(std::move(m));
            if (outgoing_.size() == 1) writeNext();
        });
    }

    std::optional<std::vector<std::uint8_t>> receive() override {
        std::lock_guard lock(mutex_);
        if (incoming_.empty()) return std::nullopt;
        std::vector<std::uint8_t> m = std::move(incoming_.front());
        incoming_.pop_front();
        return m;
    }

    void waitForMessage(double seconds) override {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, toDuration(seconds), [&] { return !incoming_.empty() || ended_; });
    }

    bool ended() override {
        std::lock_guard lock(mutex_);
        return ended_;
    }

    void close(double seconds) override {
        if (!thread_.joinable()) return;
        asio::post(ws_.get_executor(), [this] {
            closing_ = true;
            if (outgoing_.empty()) closeNow();
        });
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, toDuration(seconds), [&] { return ended_; });
    }

private:
    void connected(beast::error_code ec, const char* what) {
        std::lock_guard lock(mutex_);
        if (ec) connectError_ = std::string(what) + ": " + ec.message();
        if (ec) ended_ = true;
        connectDone_ = true;
        cv_.notify_all();
    }

    bool ended_flag() {
        std::lock_guard lock(mutex_);
        return ended_;
    }

    void markEnded() {
        {
            std::lock_guard lock(mutex_);
            if (ended_) return;
            ended_ = true;
            cv_.notify_all();
        }
        if (onMessage_) onMessage_();
    }

    void readNext() {
        ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
            if (ec) return markEnded();
            const auto data = buffer_.cdata();
            const auto* bytes = static_cast<const std::uint8_t*>(data.data());
            {
                std::lock_guard lock(mutex_);
                incoming_.emplace_back(bytes, bytes + data.size());
                cv_.notify_all();
            }
            buffer_.consume(buffer_.size());
            if (onMessage_) onMessage_();
            readNext();
        });
    }

    void writeNext() {
        ws_.async_write(asio::buffer(outgoing_.front()), [this](beast::error_code ec, std::size_t) {
            if (ec) {
                outgoing_.clear();
                return markEnded();
            }
            outgoing_.pop_front();
            if (!outgoing_.empty()) return writeNext();
            if (closing_) closeNow();
        });
    }

    void closeNow() {
        if (closeSent_) return;
        closeSent_ = true;
        ws_.async_close(websocket::close_code::normal, [this](beast::error_code) { markEnded(); });
    }

    asio::io_context io_;
    tcp::resolver resolver_{io_};
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    std::function<void()> onMessage_;
    std::thread thread_;
    // Only on the socket's thread:
    std::deque<std::vector<std::uint8_t>> outgoing_;
    bool closing_ = false;
    bool closeSent_ = false;
    // Shared with the caller's thread:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::vector<std::uint8_t>> incoming_;
    bool ended_ = false;
    bool connectDone_ = false;
    std::string connectError_;
};

}  // namespace

std::unique_ptr<RelaySocket> openRelaySocket(const RelayAddress& relay, const std::string& path, double timeoutSeconds,
                                             std::string& error, std::function<void()> onMessage) {
    auto socket = std::make_unique<BeastSocket>(std::move(onMessage));
    if (!socket->connect(relay, path, timeoutSeconds, error)) return nullptr;
    return socket;
}

}  // namespace net
