#include "platform/curl/CurlHttp.h"

#include <curl/curl.h>

#include <unordered_map>

#include "platform/Log.h"

namespace velun {

namespace {

struct Transfer {
    Http::Id id = 0;
    CURL* easy = nullptr;
    std::string body;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
};

std::string tooLargeMessage() {
    return "body larger than " + std::to_string(Http::kMaxBody) + " bytes";
}

// Refusing the bytes makes curl abort the transfer with a write error.
std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer.body.size() + bytes > Http::kMaxBody) {
        transfer.tooLarge = true;
        return 0;
    }
    transfer.body.append(data, bytes);
    return bytes;
}

HttpResult failure(std::string error) {
    HttpResult result;
    result.error = std::move(error);
    return result;
}

}  // namespace

struct CurlHttp::State {
    Limits limits;
    bool globalReady = false;
    CURLM* multi = nullptr;
    Id nextId = 1;
    std::unordered_map<Id, std::unique_ptr<Transfer>> running;
    std::unordered_map<Id, HttpResult> finished;

    bool configure(Transfer& t, const std::string& url) const;
    HttpResult resultOf(Transfer& t, CURLcode code) const;
    void release(Transfer& t) const;
};

bool CurlHttp::State::configure(Transfer& t, const std::string& url) const {
    CURL* e = t.easy;
    const auto ms = [](std::chrono::milliseconds d) { return static_cast<long>(d.count()); };
    // Each option is checked: a libcurl without one of them must not run unguarded.
    return curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_PRIVATE, &t) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeBody) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_WRITEDATA, &t) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ms(limits.connectTimeout)) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms(limits.totalTimeout)) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.lowSpeedTime.count()))
               == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBody)) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_MAXREDIRS, limits.maxRedirects) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK
        && curl_easy_setopt(e, CURLOPT_USERAGENT, "velun/1") == CURLE_OK;
}

HttpResult CurlHttp::State::resultOf(Transfer& t, CURLcode code) const {
    HttpResult result;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = tooLargeMessage();
    } else if (code != CURLE_OK) {
        result.error = t.error[0] != '\0' ? t.error : curl_easy_strerror(code);
    } else if (status >= 400) {
        result.error = "HTTP status " + std::to_string(status);
        result.body = std::move(t.body);
    } else {
        result.ok = true;
        result.body = std::move(t.body);
    }
    return result;
}

void CurlHttp::State::release(Transfer& t) const {
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
}

CurlHttp::CurlHttp() : CurlHttp(Limits{}) {}

CurlHttp::CurlHttp(const Limits& limits) : state_(std::make_unique<State>()) {
    state_->limits = limits;
    state_->globalReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (state_->globalReady) state_->multi = curl_multi_init();
    if (!state_->multi) log::error("http: libcurl could not start; every request will fail");
}

CurlHttp::~CurlHttp() {
    for (auto& [id, transfer] : state_->running) state_->release(*transfer);
    if (state_->multi) curl_multi_cleanup(state_->multi);
    if (state_->globalReady) curl_global_cleanup();
}

Http::Id CurlHttp::get(const std::string& url) {
    State& s = *state_;
    const Id id = s.nextId++;
    if (!s.multi) {
        s.finished[id] = failure("libcurl unavailable");
        return id;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->easy = curl_easy_init();
    if (!transfer->easy) {
        s.finished[id] = failure("could not create a transfer");
        return id;
    }
    if (!s.configure(*transfer, url)) {
        curl_easy_cleanup(transfer->easy);
        s.finished[id] = failure("could not set up the transfer");
        return id;
    }
    if (curl_multi_add_handle(s.multi, transfer->easy) != CURLM_OK) {
        curl_easy_cleanup(transfer->easy);
        s.finished[id] = failure("could not start the transfer");
        return id;
    }
    s.running.emplace(id, std::move(transfer));
    return id;
}

void CurlHttp::cancel(Id id) {
    State& s = *state_;
    if (auto it = s.running.find(id); it != s.running.end()) {
        s.release(*it->second);
        s.running.erase(it);
    }
    s.finished.erase(id);
}

void CurlHttp::poll() {
    State& s = *state_;
    if (!s.multi || s.running.empty()) return;
    int stillRunning = 0;
    if (const CURLMcode code = curl_multi_perform(s.multi, &stillRunning); code != CURLM_OK) {
        log::warn(std::string("http: ") + curl_multi_strerror(code));
    }
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(s.multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (!t) continue;
        const Id id = t->id;
        s.finished[id] = s.resultOf(*t, msg->data.result);
        s.release(*t);
        s.running.erase(id);
    }
}

std::optional<HttpResult> CurlHttp::take(Id id) {
    auto it = state_->finished.find(id);
    if (it == state_->finished.end()) return std::nullopt;
    HttpResult result = std::move(it->second);
    state_->finished.erase(it);
    return result;
}

std::size_t CurlHttp::active() const { return state_->running.size(); }

}  // namespace velun
