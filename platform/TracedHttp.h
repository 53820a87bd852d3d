#pragma once
#include <map>

#include "platform/Http.h"
#include "platform/Trace.h"

namespace velun {

// Every finished request shows in the trace as "http" with its URL and outcome.
class TracedHttp : public Http {
public:
    TracedHttp(Http& inner, Trace& trace) : inner_(inner), trace_(trace) {}
    Id get(const std::string& url) override {
        const Id id = inner_.get(url);
        urls_[id] = url;
        return id;
    }
    void cancel(Id id) override {
        urls_.erase(id);
        inner_.cancel(id);
    }
    void poll() override { inner_.poll(); }
    std::optional<HttpResult> take(Id id) override {
        auto r = inner_.take(id);
        if (r) {
            Json fields = {{"url", urls_[id]}, {"ok", r->ok}, {"status", r->status}};
            if (!r->ok && !r->error.empty()) fields["error"] = r->error;
            trace_.emit("http", fields);
            urls_.erase(id);
        }
        return r;
    }

private:
    Http& inner_;
    Trace& trace_;
    std::map<Id, std::string> urls_;
};

}  // namespace velun
