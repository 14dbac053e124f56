/*
 * Runs one WebSocket connection on a thread of its own. Connecting is a chain of callbacks
 * (lookup, TCP, TLS if asked for, WebSocket handshake) while the caller waits for its result.
 * Afterwards one read is kept pending and queued messages are written one by one, until an error
 * or a close ends the connection. Received messages and the ended state cross to the caller's
 * thread under a mutex; sending and closing are posted to the socket's thread.
 */
#include "net/websocket/relay_socket.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#ifdef TOLMARK_TLS
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#endif

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>
#include <variant>

#include "net/messages.h"

namespace net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

std::chrono::steady_clock::duration toDuration(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

using PlainLayer = beast::tcp_stream;
#ifdef TOLMARK_TLS
namespace ssl = asio::ssl;
using SecureLayer = beast::ssl_stream<beast::tcp_stream>;
#endif

// Layer: PlainLayer for ws://, SecureLayer (TLS over it) for wss://.
template <class Layer>
class BeastSocket final : public RelaySocket {
public:
    static constexpr bool kSecure = !std::is_same_v<Layer, PlainLayer>;

    // The members are built in the order they are declared, so tls_ has to stay above ws_, which
    // is made from it.
    explicit BeastSocket(std::function<void()> onMessage)
        : tls_(makeTls()), ws_(makeStream(io_, tls_)), onMessage_(std::move(onMessage)) {}

    // Gives queued messages up to a second to leave, then stops io_ so that its thread returns
    // even with operations pending. The join must come before the members go, because the handlers
    // use this.
    ~BeastSocket() override {
        if (!ended_flag()) close(1.0);
        io_.stop();
        if (thread_.joinable()) thread_.join();
    }

    bool connect(const RelayAddress& relay, const std::string& path, double timeoutSeconds, std::string& error) {
        // One deadline for the TCP connect and both handshakes. It already runs during the lookup,
        // which uses up part of it.
        beast::get_lowest_layer(ws_).expires_after(toDuration(timeoutSeconds));
        resolver_.async_resolve(relay.host, relay.port, [this, path, relay](beast::error_code ec,
                                                                            tcp::resolver::results_type results) {
            if (ec) return connected(ec, "cannot find the relay");
            beast::get_lowest_layer(ws_).async_connect(results, [this, path, relay](beast::error_code ec2, auto) {
                if (ec2) return connected(ec2, "cannot reach the relay");
#ifdef TOLMARK_TLS
                if constexpr (kSecure) return handshakeTls(relay.host, [this, path, relay] { handshake(relay, path); });
#endif
                handshake(relay, path);
            });
        });
        // Started after the lookup is queued, since run() returns at once when there is no work.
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
        // Posting keeps outgoing_ and closing_ on the socket's thread and lets the caller go on
        // without waiting for the network.
        asio::post(ws_.get_executor(), [this, m = std::move(message)]() mutable {
            if (closing_ || ended_flag()) return;
            outgoing_.push_back(std::move(m));
            // A size of 1 means no write was under way. Otherwise the running write takes this
            // message up when it finishes, as a stream allows only one write at a time.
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
        // The condition is tested before waiting too, so a message that came earlier is not slept
        // through.
        cv_.wait_for(lock, toDuration(seconds), [&] { return !incoming_.empty() || ended_; });
    }

    bool ended() override {
        std::lock_guard lock(mutex_);
        return ended_;
    }

    void close(double seconds) override {
        // Without a thread nothing would run the posted handler or ever set ended_.
        if (!thread_.joinable()) return;
        asio::post(ws_.get_executor(), [this] {
            closing_ = true;
            // With messages still queued, writeNext closes after the last of them.
            if (outgoing_.empty()) closeNow();
        });
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, toDuration(seconds), [&] { return ended_; });
    }

private:
    void handshake(const RelayAddress& relay, const std::string& path) {
        ws_.set_option(websocket::stream_base::decorator([](websocket::request_type& req) {
            req.set(beast::http::field::user_agent, "tolmark");
        }));
        ws_.binary(true);
        // nchan passes on only the first frame of a fragmented message.
        ws_.auto_fragment(false);
        // A message up to 1024 bytes over the limit still arrives and can be counted as oversized
        // by decodeMessage; a longer one fails the read and ends the connection.
        ws_.read_message_max(kMaxMessageBytes + 1024);
        ws_.async_handshake(hostAndPort(relay), path, [this](beast::error_code ec) {
            if (ec) return connected(ec, "the relay refused the room");
            // Left in place, the connect deadline would later cut off a working connection.
            beast::get_lowest_layer(ws_).expires_never();
            connected({}, "");
            // Reading starts only now, so onMessage_ is not called for a connection that never
            // opened its WebSocket.
            readNext();
        });
    }

#ifdef TOLMARK_TLS
    using Tls = std::conditional_t<kSecure, ssl::context, std::monostate>;

    // The system's certificate authorities (SSL_CERT_FILE and SSL_CERT_DIR
    // stand in for them where set), and the relay must show a certificate
    // they vouch for.
    static Tls makeTls() {
        if constexpr (kSecure) {
            ssl::context tls(ssl::context::tls_client);
            beast::error_code ignored;  // none found: every certificate is refused, and said so
            tls.set_default_verify_paths(ignored);
            tls.set_verify_mode(ssl::verify_peer);
            return tls;
        } else {
            return {};
        }
    }

    static websocket::stream<Layer> makeStream(asio::io_context& io, Tls& tls) {
        // The strand keeps the handlers of the stream from overlapping.
        if constexpr (kSecure) return websocket::stream<Layer>(asio::make_strand(io), tls);
        else return websocket::stream<Layer>(asio::make_strand(io));
    }

    template <class Next>
    void handshakeTls(const std::string& host, Next next) {
        SSL* connection = ws_.next_layer().native_handle();
        beast::error_code notAnAddress;
        // Only the error matters: it tells a name from an address, and the two are checked against
        // different entries of the certificate.
        asio::ip::make_address(host, notAnAddress);
        // The certificate must name the host as given: OpenSSL's own check, so
        // that a mismatch is told apart from an unknown authority.
        if (notAnAddress) {
            // The name also tells a relay of several sites which one is meant.
            SSL_set_tlsext_host_name(connection, host.c_str());
            SSL_set1_host(connection, host.c_str());
        } else {
            X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(connection), host.c_str());
        }
        ws_.next_layer().async_handshake(ssl::stream_base::client, [this, host, next](beast::error_code ec) {
            if (ec) return failed(tlsFailure(host, ec));
            next();
        });
    }

    std::string tlsFailure(const std::string& host, beast::error_code ec) {
        // The handshake's error says only that it failed; the verify result kept by OpenSSL tells
        // why a certificate was refused.
        const long verify = SSL_get_verify_result(ws_.next_layer().native_handle());
        if (verify == X509_V_ERR_HOSTNAME_MISMATCH || verify == X509_V_ERR_IP_ADDRESS_MISMATCH)
            return "cannot reach the relay: certificate is not for " + host;
        if (verify != X509_V_OK)
            return std::string("cannot reach the relay: certificate not trusted: ") +
                   X509_verify_cert_error_string(verify);
        // The certificate was not the reason, so the handshake itself broke down, for example
        // because the other side does not speak TLS.
        return "cannot reach the relay: no TLS: " + ec.message();
    }
#else
    using Tls = std::monostate;
    static Tls makeTls() { return {}; }
    static websocket::stream<Layer> makeStream(asio::io_context& io, Tls&) {
        return websocket::stream<Layer>(asio::make_strand(io));
    }
#endif

    // Without an error the text is empty, which connect takes as success.
    void connected(beast::error_code ec, const char* what) {
        failed(ec ? std::string(what) + ": " + ec.message() : std::string());
    }

    // Ends the connecting with `why` (nothing: connected).
    void failed(const std::string& why) {
        std::lock_guard lock(mutex_);
        connectError_ = why;
        // A failed attempt also counts as ended, so the destructor does not try to close it.
        if (!why.empty()) ended_ = true;
        connectDone_ = true;
        cv_.notify_all();
    }

    bool ended_flag() {
        std::lock_guard lock(mutex_);
        return ended_;
    }

    // A failed read, a failed write and a finished close can each arrive here; the first one wins
    // and onMessage_ is told of the end once. It is called after the lock is released because it
    // may call receive() or ended(), which take the same mutex.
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
                // Copied out because the buffer is used again for the next message. A flat_buffer
                // is contiguous, so one pointer and a size cover it all.
                incoming_.emplace_back(bytes, bytes + data.size());
                cv_.notify_all();
            }
            // Without this the next message would be appended to the one just delivered.
            buffer_.consume(buffer_.size());
            if (onMessage_) onMessage_();
            readNext();
        });
    }

    void writeNext() {
        // The message stays at the front of the queue until the write is done, since the write
        // refers to its bytes. Adding to the back of a deque does not move it.
        ws_.async_write(asio::buffer(outgoing_.front()), [this](beast::error_code ec, std::size_t) {
            if (ec) {
                outgoing_.clear();
                return markEnded();
            }
            outgoing_.pop_front();
            if (!outgoing_.empty()) return writeNext();
            // This was the last queued message, so a close that was waiting for it can go ahead.
            if (closing_) closeNow();
        });
    }

    void closeNow() {
        // close() may be called again, also by the destructor, but the stream may be closed only
        // once.
        if (closeSent_) return;
        closeSent_ = true;
        // Whether or not the closing handshake succeeds, the connection is over.
        ws_.async_close(websocket::close_code::normal, [this](beast::error_code) { markEnded(); });
    }

    // Declared first and so destroyed last, as the resolver and the stream both depend on it.
    asio::io_context io_;
    tcp::resolver resolver_{io_};
    Tls tls_;
    websocket::stream<Layer> ws_;
    beast::flat_buffer buffer_;
    // Runs on the socket's thread, both for a message and for the end of the connection, so it
    // must not block for long.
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
    // Separate from ended_, because connecting can finish with success as well as failure.
    bool connectDone_ = false;
    std::string connectError_;
};

template <class Layer>
std::unique_ptr<RelaySocket> open(const RelayAddress& relay, const std::string& path, double timeoutSeconds,
                                  std::string& error, std::function<void()> onMessage) {
    auto socket = std::make_unique<BeastSocket<Layer>>(std::move(onMessage));
    // On failure the socket is destroyed here, which joins its thread; error already holds the
    // reason.
    if (!socket->connect(relay, path, timeoutSeconds, error)) return nullptr;
    return socket;
}

}  // namespace

// onMessage may be called before this returns, because reading begins as soon as the handshake is
// done. A null result comes with a text in error.
std::unique_ptr<RelaySocket> openRelaySocket(const RelayAddress& relay, const std::string& path, double timeoutSeconds,
                                             std::string& error, std::function<void()> onMessage) {
    if (relay.secure) {
#ifdef TOLMARK_TLS
        return open<SecureLayer>(relay, path, timeoutSeconds, error, std::move(onMessage));
#else
        error = "cannot reach the relay: this build speaks ws:// only";
        return nullptr;
#endif
    }
    return open<PlainLayer>(relay, path, timeoutSeconds, error, std::move(onMessage));
}

}  // namespace net
