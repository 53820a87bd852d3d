#include "platform/Task.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Object.h"

namespace velun {

double schedulerNow(const Scheduler* s) { return s->now(); }
Http* schedulerHttp(const Scheduler* s) { return s->http(); }

HttpGet::~HttpGet() {
    if (http_ && !result_->has_value()) http_->cancel(id_);
}

void HttpGet::await_suspend(Task::Handle h) {
    SequenceSlot* slot = h.promise().slot;
    http_ = slot->scheduler->http();
    slot->leaf = h;
    if (!http_) {
        *result_ = HttpResult{false, 0, "", "no HTTP service"};
        slot->ready = [] { return true; };
        return;
    }
    id_ = http_->get(url_);
    Http* http = http_;
    const Http::Id id = id_;
    auto result = result_;
    slot->ready = [http, id, result] {
        if (!result->has_value()) {
            if (auto r = http->take(id)) *result = std::move(*r);
        }
        return result->has_value();
    };
}

Scheduler::~Scheduler() {
    // Frames go first: their destructors may still reach the HTTP service.
    sequences_.clear();
}

bool Scheduler::ownerAlive(const Sequence& s) const {
    Component* c = s.owner.get();
    return c && !s.ended && c->object().activeInHierarchy() && !c->object().destroyRequested();
}

void Scheduler::start(Component& owner, Task task) {
    if (!task.valid()) return;
    auto seq = std::make_unique<Sequence>();
    seq->owner = &owner;
    seq->task = std::move(task);
    seq->slot.scheduler = this;
    seq->task.handle().promise().slot = &seq->slot;
    seq->slot.leaf = seq->task.handle();
    Sequence& s = *seq;
    sequences_.push_back(std::move(seq));
    if (!owner.object().activeInHierarchy()) {
        // Starting a sequence on a hidden object does nothing, as hiding would end it anyway.
        s.ended = true;
        return;
    }
    resume(s);
}

void Scheduler::resume(Sequence& s) {
    s.running = true;
    s.slot.ready = nullptr;
    auto leaf = std::exchange(s.slot.leaf, {});
    leaf.resume();
    s.running = false;
    if (s.task.done()) {
        if (auto err = s.task.handle().promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& e) {
                log::error(std::string("a sequence failed: ") + e.what());
            } catch (...) {
                log::error("a sequence failed");
            }
        }
        s.ended = true;
    }
}

void Scheduler::stopAll(const Component& owner) {
    for (auto& s : sequences_)
        if (s->owner.get() == &owner) s->ended = true;
}

void Scheduler::endSequencesUnder(const Object& object) {
    for (auto& s : sequences_) {
        Component* c = s->owner.get();
        if (c && (&c->object() == &object || c->object().isDescendantOf(&object))) s->ended = true;
    }
}

void Scheduler::dropSequencesUnder(const Object& object) {
    endSequencesUnder(object);
    std::vector<std::unique_ptr<Sequence>> dropped;
    for (auto& s : sequences_) {
        Component* c = s->owner.get();
        if (s->running || !c) continue;
        if (&c->object() == &object || c->object().isDescendantOf(&object)) dropped.push_back(std::move(s));
    }
    std::erase_if(sequences_, [](const std::unique_ptr<Sequence>& s) { return !s; });
    dropped.clear();
}

void Scheduler::invoke(Component& owner, std::string op, std::function<void()> fn, double seconds) {
    delayed_.push_back(Delayed{&owner, std::move(op), std::move(fn), now() + seconds, nextOrder_++});
}

void Scheduler::cancelInvoke(const Component& owner, const std::string& op) {
    for (auto& d : delayed_)
        if (d.owner.get() == &owner && (op.empty() || d.op == op)) d.cancelled = true;
}

bool Scheduler::isInvoking(const Component& owner, const std::string& op) const {
    return std::any_of(delayed_.begin(), delayed_.end(), [&](const Delayed& d) {
        return !d.cancelled && d.owner.get() == &owner && (op.empty() || d.op == op);
    });
}

void Scheduler::tick() {
    const double t = now();
    // Sequences started during this pass wait for the next frame.
    const std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Sequence& s = *sequences_[i];
        if (!ownerAlive(s)) {
            s.ended = true;
            continue;
        }
        if (s.slot.ready && s.slot.ready()) resume(s);
    }
    // Delayed calls in the order they fall due, then the order they were made.
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < delayed_.size(); ++i)
        if (!delayed_[i].cancelled && delayed_[i].due <= t + 1e-7) due.push_back(i);
    std::sort(due.begin(), due.end(), [&](std::size_t a, std::size_t b) {
        return delayed_[a].due != delayed_[b].due ? delayed_[a].due < delayed_[b].due
                                                  : delayed_[a].order < delayed_[b].order;
    });
    std::vector<Delayed> run;
    for (auto i : due) {
        run.push_back(delayed_[i]);
        delayed_[i].cancelled = true;
    }
    for (auto& d : run) {
        Component* c = d.owner.get();
        if (!c || c->object().destroyRequested()) continue;
        if (d.fn) d.fn();
        else c->call(d.op);
    }
    sweep();
}

void Scheduler::sweep() {
    std::erase_if(sequences_, [](const std::unique_ptr<Sequence>& s) {
        return !s->running && (s->ended || !s->owner.get());
    });
    std::erase_if(delayed_, [](const Delayed& d) { return d.cancelled || !d.owner.get(); });
}

std::size_t Scheduler::sequenceCount() const {
    return std::count_if(sequences_.begin(), sequences_.end(), [](auto& s) { return !s->ended; });
}

}  // namespace velun
