#include "platform/web/WebHttp.h"

#include <emscripten.h>

#include "platform/sdl/SdlIntents.h"

namespace velun {
namespace {

EM_JS(void, velun_http_start, (double id, const char* url, int timeoutMs, int cap), {
    const requests = Module.velunHttp || (Module.velunHttp = new Map());
    const control = new AbortController();
    const r = {done: false, ok: false, status: 0, body: new Uint8Array(0), error: "", control: control};
    requests.set(id, r);
    const timer = setTimeout(function() { r.timedOut = true; control.abort(); }, timeoutMs);
    (async function() {
        try {
            const res = await fetch(UTF8ToString(url), {signal: control.signal, cache: "no-store",
                                                        credentials: "omit", redirect: "follow"});
            r.status = res.status;
            Module.velunReached = true;  // a server answered: the page is not cut off
            const parts = [];
            let size = 0;
            if (res.body) {
                const reader = res.body.getReader();
                for (;;) {
                    const part = await reader.read();
                    if (part.done) break;
                    size += part.value.length;
                    if (size > cap) {
                        r.tooLarge = true;
                        control.abort();
                        throw new Error("the body is larger than " + cap + " bytes");
                    }
                    parts.push(part.value);
                }
            }
            const body = new Uint8Array(size);
            let at = 0;
            for (const p of parts) { body.set(p, at); at += p.length; }
            r.body = body;
            r.ok = res.status < 400;
            if (!r.ok) r.error = "HTTP status " + res.status;
        } catch (e) {
            // No answer at all, and not because the game let go of the request: the services are unreachable.
            if (r.status === 0 && !r.dropped) {
                Module.velunReached = false;
                if (Module.velunProbe) Module.velunProbe();
            }
            r.ok = false;
            r.error = r.timedOut ? "timed out after " + timeoutMs + " ms"
                    : r.tooLarge ? "the body is larger than " + cap + " bytes"
                    : "request failed: " + ((e && e.message) || e);
        }
        clearTimeout(timer);
        r.done = true;
    })();
});

// -2 for no such request, -1 while running; the status (0 without an answer) once done.
EM_JS(int, velun_http_state, (double id), {
    const r = Module.velunHttp && Module.velunHttp.get(id);
    if (!r) return -2;
    return r.done ? r.status : -1;
});

EM_JS(int, velun_http_ok, (double id), { return Module.velunHttp.get(id).ok ? 1 : 0; });
EM_JS(int, velun_http_body_size, (double id), { return Module.velunHttp.get(id).body.length; });
EM_JS(void, velun_http_body_copy, (double id, char* into), { HEAPU8.set(Module.velunHttp.get(id).body, into); });
EM_JS(int, velun_http_error_size, (double id), { return lengthBytesUTF8(Module.velunHttp.get(id).error) + 1; });
EM_JS(void, velun_http_error_copy, (double id, char* into, int size), {
    stringToUTF8(Module.velunHttp.get(id).error, into, size);
});

EM_JS(void, velun_http_drop, (double id), {
    const r = Module.velunHttp && Module.velunHttp.get(id);
    if (!r) return;
    if (!r.done) {
        r.dropped = true;
        r.control.abort();
    }
    Module.velunHttp.delete(id);
});

}  // namespace

WebHttp::~WebHttp() {
    for (Id id = 1; id < next_; ++id) velun_http_drop(static_cast<double>(id));
}

Http::Id WebHttp::get(const std::string& url) {
    const Id id = next_++;
    if (!SdlIntents::isWebAddress(url)) {
        refused_[id] = {false, 0, "", "only http and https addresses are fetched"};
        return id;
    }
    velun_http_start(static_cast<double>(id), url.c_str(), kTimeoutMs, static_cast<int>(kMaxBody));
    return id;
}

void WebHttp::cancel(Id id) {
    refused_.erase(id);
    velun_http_drop(static_cast<double>(id));
}

std::optional<HttpResult> WebHttp::take(Id id) {
    if (auto it = refused_.find(id); it != refused_.end()) {
        HttpResult r = std::move(it->second);
        refused_.erase(it);
        return r;
    }
    const double key = static_cast<double>(id);
    const int status = velun_http_state(key);
    if (status < 0) return std::nullopt;
    HttpResult r;
    r.status = status;
    r.ok = velun_http_ok(key) != 0;
    r.body.resize(static_cast<std::size_t>(velun_http_body_size(key)));
    if (!r.body.empty()) velun_http_body_copy(key, r.body.data());
    if (!r.ok) {
        std::string error(static_cast<std::size_t>(velun_http_error_size(key)), '\0');
        velun_http_error_copy(key, error.data(), static_cast<int>(error.size()));
        error.resize(error.find('\0'));
        r.error = error.empty() ? "request failed" : error;
    }
    velun_http_drop(key);
    return r;
}

}  // namespace velun
