/*
 * Serves loopback HTTP on a QThread of its own. Worker owns that thread and a WorkerContext, and
 * Worker::run hands jobs to it and blocks until they finish. Server accepts sockets, counts each
 * one in State and wraps it in a Connection. A Connection parses one request, gets a reply from
 * State::answer (the scripted queue first, then the handler, then 404) and writes it with an
 * optional delay, drip, chunking or early cut. The test's methods and the server's thread share
 * State through a shared_ptr, under one mutex.
 */
#include "Kelo/testing/LoopbackHTTPServer.hpp"

#include "Kelo/testing/TestCertificates.hpp"

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include <QHostAddress>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace kelo::testing {

namespace {

// A head that has no blank line within 1 MiB aborts the connection.
constexpr qsizetype largestHead = 1 << 20;

// Non-positive or NaN seconds give 0, and values are capped at one hour: 0.25 gives 250.
int milliseconds(double seconds) {
    if (!(seconds > 0)) return 0;
    return static_cast<int>(std::min(seconds, 3600.0) * 1000);
}

// Statuses not listed get the generic phrase, so 418 goes out as "HTTP/1.1 418 Status".
std::string reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 304:
            return "Not Modified";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// Strips only spaces and tabs, at both ends.
std::string trimmedBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

// What the test and the server's thread share.
struct LoopbackHTTPServer::State {
    // Guards script, handler, requests and connections alike.
    mutable std::mutex mutex;
    // Notified for each recorded request; waitForRequests sleeps on it.
    mutable std::condition_variable arrived;
    std::deque<Reply> script;
    Handler handler;
    std::vector<Request> requests;
    std::size_t connections = 0;

    // Records the request and picks its reply (the handler runs outside the lock).
    Reply answer(Request request) {
        // The handler is copied under the lock, so setHandler can replace it while this thread
        // runs the copy.
        Handler chosen;
        {
            std::lock_guard lock(mutex);
            // Recorded before a reply is chosen, so requests() and waitForRequests see it even
            // while a slow handler runs.
            requests.push_back(request);
            arrived.notify_all();
            // Scripted replies come before the handler and are used up in the order they were
            // queued.
            if (!script.empty()) {
                Reply reply = std::move(script.front());
                script.pop_front();
                return reply;
            }
            chosen = handler;
        }
        if (chosen) return chosen(request);
        return Reply::text(404, "not found");
    }
};

namespace {

// One accepted connection: reads one request, sends its reply, closes.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    using Answer = std::function<LoopbackHTTPServer::Reply(LoopbackHTTPServer::Request)>;

    Connection(QTcpSocket* socket, bool secure, Answer answer)
        : socket_(socket),
          secure_(secure),
          answer_(std::move(answer)) {}

    void attach() {
        // shared_from_this needs the connection to be owned by a shared_ptr already, as
        // incomingConnection does with make_shared.
        auto self = shared_from_this();
        // The lambdas live as long as the socket, and with them this connection.
        QObject::connect(socket_, &QTcpSocket::readyRead, socket_, [self] { self->onData(); });
        // Deleting the socket also drops these lambdas and their `self`, which ends the connection
        // object.
        QObject::connect(socket_, &QTcpSocket::disconnected, socket_, [socket = socket_] { socket->deleteLater(); });
        QObject::connect(socket_, &QTcpSocket::errorOccurred, socket_,
                         [socket = socket_](QAbstractSocket::SocketError) {
                             // Only an error that leaves the socket unconnected deletes it here;
                             // otherwise the disconnected signal that follows does.
                             if (socket->state() == QAbstractSocket::UnconnectedState) socket->deleteLater();
                         });
    }

private:
    void onData() {
        // After a reply has been chosen, further bytes are drained and ignored: one request per
        // connection.
        if (answered_) {
            socket_->readAll();
            return;
        }
        buffer_ += socket_->readAll();
        // Not HTTP at all (a TLS handshake, say): answered as a web server would.
        if (!buffer_.isEmpty() && !(buffer_[0] >= 'A' && buffer_[0] <= 'Z')) {
            answered_ = true;
            constexpr std::string_view refusal =
                "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            socket_->write(refusal.data(), static_cast<qint64>(refusal.size()));
            finish();
            return;
        }
        const qsizetype headEnd = buffer_.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            // An unfinished head just waits for more data, unless it has grown past largestHead.
            if (buffer_.size() > largestHead) socket_->abort();
            return;
        }
        LoopbackHTTPServer::Request request;
        request.secure = secure_;
        const std::string head = buffer_.left(headEnd).toStdString();
        std::size_t lineStart = 0;
        bool first = true;
        // The `<=` lets the last line, which has no CRLF after it, be parsed; after it lineStart
        // passes the end and the loop stops.
        while (lineStart <= head.size()) {
            std::size_t lineEnd = head.find("\r\n", lineStart);
            if (lineEnd == std::string::npos) lineEnd = head.size();
            const std::string_view line(head.data() + lineStart, lineEnd - lineStart);
            if (first) {
                const auto space1 = line.find(' ');
                // "GET /a HTTP/1.1" gives method "GET" and target "/a"; a first line with fewer
                // than two spaces, such as "GET /", aborts.
                const auto space2 = line.find(' ', space1 == std::string_view::npos ? line.size() : space1 + 1);
                if (space1 == std::string_view::npos || space2 == std::string_view::npos) {
                    socket_->abort();
                    return;
                }
                request.method = std::string(line.substr(0, space1));
                request.target = std::string(line.substr(space1 + 1, space2 - space1 - 1));
                first = false;
            } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
                request.headers.emplace_back(std::string(line.substr(0, colon)), trimmedBlanks(line.substr(colon + 1)));
            }
            lineStart = lineEnd + 2;
        }
        std::size_t length = 0;
        // The length must be all digits: "12abc" or "-1" aborts. Without the field the body is
        // empty.
        if (const auto announced = request.header("Content-Length")) {
            const auto [end, error] = std::from_chars(announced->data(), announced->data() + announced->size(), length);
            if (error != std::errc() || end != announced->data() + announced->size()) {
                socket_->abort();
                return;
            }
        }
        const qsizetype bodyStart = headEnd + 4;
        // An incomplete body returns and waits; the next readyRead parses the head again from the
        // whole buffer.
        if (buffer_.size() - bodyStart < static_cast<qsizetype>(length)) return;
        // Bytes beyond the announced length are ignored.
        request.body.assign(buffer_.begin() + bodyStart, buffer_.begin() + bodyStart + static_cast<qsizetype>(length));
        answered_ = true;

        // "/a?x=1" gives path "/a" and rawQuery "x=1"; `query` stays empty when decoding fails.
        const auto question = request.target.find('?');
        request.path = request.target.substr(0, question);
        if (question != std::string::npos) {
            request.rawQuery = request.target.substr(question + 1);
            if (auto items = decodeQuery(*request.rawQuery)) request.query = std::move(*items);
        }
        // A HEAD request gets the head only.
        headOnly_ = request.method == "HEAD";
        reply_ = answer_(std::move(request));
        const int delay = milliseconds(reply_.delayBeforeHeaders);
        if (delay > 0) {
            // The timer's context is the socket, so it is dropped if the socket goes first; `self`
            // keeps the connection alive until then.
            QTimer::singleShot(delay, socket_, [self = shared_from_this()] { self->sendHead(); });
        } else {
            sendHead();
        }
    }

    void sendHead() {
        // A raw reply skips the status line, headers and framing.
        if (reply_.raw) {
            socket_->write(reply_.raw->data(), static_cast<qint64>(reply_.raw->size()));
            finish();
            return;
        }
        using Framing = LoopbackHTTPServer::Reply::Framing;
        std::string head = "HTTP/1.1 " + std::to_string(reply_.status) + " " + reasonPhrase(reply_.status) + "\r\n";
        for (const auto& [name, value] : reply_.headers) head += name + ": " + value + "\r\n";
        if (reply_.framing == Framing::contentLength) {
            // announcedLength can differ from the body's size, so a length mismatch can be served.
            head += "Content-Length: " + std::to_string(reply_.announcedLength.value_or(reply_.body.size())) + "\r\n";
        } else if (reply_.framing == Framing::chunked) {
            head += "Transfer-Encoding: chunked\r\n";
        }
        // A reply that sets its own Connection header keeps it; otherwise "close" is added.
        if (!headerValue(reply_.headers, "Connection")) head += "Connection: close\r\n";
        head += "\r\n";
        socket_->write(head.data(), static_cast<qint64>(head.size()));
        if (headOnly_) {
            finish();
            return;
        }
        // With a 100-byte body and closeAfterBodyBytes 30, only 30 bytes go out, and endBody then
        // finds the body cut.
        limit_ =
            reply_.closeAfterBodyBytes ? std::min(*reply_.closeAfterBodyBytes, reply_.body.size()) : reply_.body.size();
        sendBody();
    }

    void sendBody() {
        // A limit of 10 with dripBytes 4 sends 4, 4 and 2, then a piece of 0 ends the body;
        // dripBytes 0 sends all that is left at once.
        const std::size_t piece = reply_.dripBytes == 0 ? limit_ - sent_ : std::min(reply_.dripBytes, limit_ - sent_);
        if (piece == 0 || reply_.dripBytes == 0) {
            write(piece);
            endBody();
            return;
        }
        // Each piece goes out after dripInterval, then sendBody runs again for the rest.
        QTimer::singleShot(milliseconds(reply_.dripInterval), socket_, [self = shared_from_this(), piece] {
            self->write(piece);
            self->sendBody();
        });
    }

    void write(std::size_t piece) {
        if (piece == 0) return;
        const char* data = reply_.body.data() + sent_;
        if (reply_.framing == LoopbackHTTPServer::Reply::Framing::chunked) {
            char size[32];
            // The chunk size is written in hex: 26 bytes gives "1a\r\n".
            const int length = std::snprintf(size, sizeof size, "%zx\r\n", piece);
            socket_->write(size, length);
            socket_->write(data, static_cast<qint64>(piece));
            socket_->write("\r\n", 2);
        } else {
            socket_->write(data, static_cast<qint64>(piece));
        }
        sent_ += piece;
    }

    void endBody() {
        // A cut body gets no terminating zero chunk, so the client sees a truncated chunked
        // stream.
        const bool cut = sent_ < reply_.body.size();
        if (!cut && reply_.framing == LoopbackHTTPServer::Reply::Framing::chunked) socket_->write("0\r\n\r\n", 5);
        finish();
    }

    // Qt's disconnectFromHost writes out pending data before it closes.
    void finish() { socket_->disconnectFromHost(); }

    QTcpSocket* socket_;
    bool secure_;
    Answer answer_;
    QByteArray buffer_;
    bool answered_ = false;
    bool headOnly_ = false;
    LoopbackHTTPServer::Reply reply_;
    std::size_t limit_ = 0;
    std::size_t sent_ = 0;
};

class Server final : public QTcpServer {
public:
    Server(std::function<void()> accepted, Connection::Answer answer, std::optional<QSslConfiguration> tls)
        : accepted_(std::move(accepted)),
          answer_(std::move(answer)),
          tls_(std::move(tls)) {}

protected:
    void incomingConnection(qintptr descriptor) override {
        // Counted before the descriptor is adopted, so connectionCount includes sockets that fail
        // here or never send a whole request.
        accepted_();
        // Parented to the Server, so deleting the Server in ~Worker also deletes the sockets still
        // open.
        QTcpSocket* socket = tls_ ? new QSslSocket(this) : new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // The connection is attached before encryption starts, so its readyRead handler is in
        // place before any decrypted data arrives.
        auto connection = std::make_shared<Connection>(socket, tls_.has_value(), answer_);
        connection->attach();
        if (tls_) {
            auto* secure = static_cast<QSslSocket*>(socket);
            secure->setSslConfiguration(*tls_);
            secure->startServerEncryption();
        }
    }

private:
    std::function<void()> accepted_;
    Connection::Answer answer_;
    std::optional<QSslConfiguration> tls_;
};

}  // namespace

// Lives on the server's thread: runs the job handed over by Worker::run.
class WorkerContext : public QObject {
    Q_OBJECT
public:
    std::mutex mutex;
    std::condition_variable done;
    // Points at the job of the waiting Worker::run call; it is valid only while that call blocks.
    const std::function<void()>* pending = nullptr;
    bool finished = false;

public slots:
    // Called on the server's thread through the queued invoke; the mutex is released while the job
    // runs.
    void runPending() {
        std::unique_lock lock(mutex);
        const std::function<void()>* job = pending;
        lock.unlock();
        (*job)();
        lock.lock();
        finished = true;
        done.notify_all();
    }
};

// The server's thread and what lives on it.
class LoopbackHTTPServer::Worker {
public:
    Worker() {
        // The context has no parent and moves to the thread; deleteLater removes it once the
        // thread finishes.
        context_ = new WorkerContext;
        context_->moveToThread(&thread_);
        QObject::connect(&thread_, &QThread::finished, context_, &QObject::deleteLater);
        thread_.setObjectName("kelo.test.http");
        thread_.start();
    }

    // The Server lives on the worker thread, so it is deleted there before the thread is told to
    // quit and joined.
    ~Worker() {
        run([this] {
            delete server_;
            server_ = nullptr;
        });
        thread_.quit();
        thread_.wait();
    }

    // Runs `job` on the server's thread and waits for it. The job goes over
    // our own lock, and only a call by name through Qt, so a thread checker
    // sees the hand-off both ways.
    void run(const std::function<void()>& job) {
        // Must not be called from the server's thread itself: the queued call could not run while
        // this waits, and it would never return.
        std::unique_lock lock(context_->mutex);
        context_->pending = &job;
        context_->finished = false;
        lock.unlock();
        QMetaObject::invokeMethod(context_, "runPending", Qt::QueuedConnection);
        lock.lock();
        // The predicate covers a job that finishes before the wait begins and any spurious wakeup.
        context_->done.wait(lock, [this] { return context_->finished; });
    }

    std::uint16_t start(std::shared_ptr<State> state, std::optional<QSslConfiguration> tls) {
        // Stays 0 when listen fails; otherwise the system picks the port, since 0 is requested.
        std::uint16_t port = 0;
        run([&] {
            server_ = new Server(
                [state] {
                    std::lock_guard lock(state->mutex);
                    ++state->connections;
                },
                [state](Request request) { return state->answer(std::move(request)); }, std::move(tls));
            if (server_->listen(QHostAddress::LocalHost, 0)) port = server_->serverPort();
        });
        return port;
    }

    // Holds ca.pem; QTemporaryDir removes the folder when the Worker goes.
    QTemporaryDir folder;

private:
    QThread thread_;
    WorkerContext* context_ = nullptr;
    QTcpServer* server_ = nullptr;  // a Server; lives on thread_
};

LoopbackHTTPServer::Reply LoopbackHTTPServer::Reply::text(int status, std::string body, HTTPHeaders headers) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.headers = std::move(headers);
    return reply;
}

LoopbackHTTPServer::Reply LoopbackHTTPServer::Reply::json(int status, std::string body, HTTPHeaders headers) {
    // The JSON content type is added after the caller's headers.
    headers.emplace_back("Content-Type", "application/json");
    return text(status, std::move(body), std::move(headers));
}

LoopbackHTTPServer::Reply LoopbackHTTPServer::Reply::redirect(int status, std::string location) {
    return text(status, "moved", {{"Location", std::move(location)}});
}

LoopbackHTTPServer::Reply LoopbackHTTPServer::Reply::sized(std::size_t bytes, Framing framing) {
    // The body is `bytes` copies of 'x'.
    Reply reply = text(200, std::string(bytes, 'x'));
    reply.framing = framing;
    return reply;
}

bool LoopbackHTTPServer::tlsAvailable() {
    return QSslSocket::supportsSsl();
}

// On any failure failure_ is set and port_ stays 0, so isListening() is false; the worker thread
// is still started.
LoopbackHTTPServer::LoopbackHTTPServer(Scheme scheme, std::vector<std::string> hostNames)
    : scheme_(scheme),
      hostNames_(std::move(hostNames)),
      state_(std::make_shared<State>()),
      worker_(std::make_unique<Worker>()) {
    std::optional<QSslConfiguration> tls;
    if (scheme_ == Scheme::https) {
        if (!tlsAvailable()) {
            failure_ = "no TLS backend in this Qt (" + QSslSocket::activeBackend().toStdString() + ")";
            return;
        }
        TestCertificates certificates;
        try {
            certificates = TestCertificates::make(hostNames_);
        } catch (const std::exception& error) {
            failure_ = error.what();
            return;
        }
        caPEM_ = certificates.caCertificatePEM;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(
            QSslCertificate(QByteArray::fromStdString(certificates.serverCertificatePEM)));
        configuration.setPrivateKey(QSslKey(QByteArray::fromStdString(certificates.serverKeyPEM), QSsl::Ec));
        // The server does not ask the client for a certificate.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        if (configuration.localCertificate().isNull() || configuration.privateKey().isNull()) {
            failure_ = "the test certificate or key did not load";
            return;
        }
        tls = configuration;
        // Writes the authority to caFile(), so the path that loaderOptions hands out points at a
        // real file.
        std::ofstream(caFile(), std::ios::binary) << caPEM_;
    }
    port_ = worker_->start(state_, std::move(tls));
    if (port_ == 0) failure_ = "no port on 127.0.0.1";
}

LoopbackHTTPServer::~LoopbackHTTPServer() = default;

std::string LoopbackHTTPServer::url(std::string_view pathAndQuery) const {
    return std::string(scheme_ == Scheme::https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) +
           std::string(pathAndQuery);
}

std::filesystem::path LoopbackHTTPServer::caFile() const {
    // http has no authority, so the path is empty.
    if (scheme_ != Scheme::https) return {};
    return std::filesystem::path(worker_->folder.path().toStdString()) / "ca.pem";
}

CurlHTTPLoader::TestOptions LoopbackHTTPServer::loaderOptions() const {
    CurlHTTPLoader::TestOptions options;
    const std::uint16_t defaultPort = scheme_ == Scheme::https ? 443 : 80;
    for (const auto& host : hostNames_) options.connectTo.push_back({host, defaultPort, "127.0.0.1", port_});
    options.caFile = caFile();
    return options;
}

void LoopbackHTTPServer::enqueue(Reply reply) {
    std::lock_guard lock(state_->mutex);
    state_->script.push_back(std::move(reply));
}

void LoopbackHTTPServer::setHandler(Handler handler) {
    std::lock_guard lock(state_->mutex);
    state_->handler = std::move(handler);
}

std::vector<LoopbackHTTPServer::Request> LoopbackHTTPServer::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

std::size_t LoopbackHTTPServer::requestCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests.size();
}

std::size_t LoopbackHTTPServer::connectionCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->connections;
}

bool LoopbackHTTPServer::waitForRequests(std::size_t count, int timeoutMs) const {
    std::unique_lock lock(state_->mutex);
    // The predicate is checked first, so this answers true at once when enough requests have
    // already arrived.
    return state_->arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [&] { return state_->requests.size() >= count; });
}

}  // namespace kelo::testing

#include "LoopbackHTTPServer.moc"
