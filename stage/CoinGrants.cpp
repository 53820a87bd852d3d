#include "stage/CoinGrants.h"

#include <algorithm>

#include "stage/DataRows.h"

namespace velun {

CoinGrants CoinGrants::load(const std::string& file) {
    CoinGrants table;
    table.rows_ = readDataRows<CoinGrant>(file, "grants");
    for (std::size_t i = 0; i < table.rows_.size(); ++i) {
        CoinGrant& g = table.rows_[i];
        const std::string where = "/grants/" + std::to_string(i) + "/";
        bool known = false;
        for (CoinSource kind : {CoinSource::Ad, CoinSource::Roulette, CoinSource::Daily, CoinSource::Rate})
            if (g.source == CoinGrant::sourceName(kind)) g.kind = kind, known = true;
        if (!known) throw DataError(file, where + "source", "'" + g.source + "', not ad, roulette, daily or rate");
        if (g.coins <= 0) throw DataError(file, where + "coins", "a prize pays at least one coin");
        if (g.level < 0 || g.level > 3) throw DataError(file, where + "level", "a celebration is 0 to 3");
        for (std::size_t j = 0; j < i; ++j)
            if (table.rows_[j].kind == g.kind && table.rows_[j].coins == g.coins)
                throw DataError(file, where + "coins", "the same prize twice");
    }
    // A drawn prize names its draws, and every draw from the lowest to the highest wins exactly one.
    for (std::size_t i = 0; i < table.rows_.size(); ++i) {
        const CoinGrant& g = table.rows_[i];
        const std::string where = "/grants/" + std::to_string(i) + "/draw";
        const bool drawnSource = g.kind == CoinSource::Roulette || g.kind == CoinSource::Daily;
        if (!drawnSource && !g.draw.empty()) throw DataError(file, where, "a fixed prize is not drawn: []");
        if (drawnSource && (g.draw.size() != 2 || g.draw[0] > g.draw[1]))
            throw DataError(file, where, "the draws that win it, [lowest, highest]");
    }
    for (CoinSource source : {CoinSource::Roulette, CoinSource::Daily}) {
        int lowest = 0, highest = 0;
        if (!table.drawRange(source, lowest, highest)) continue;
        for (int r = lowest; r <= highest; ++r) {
            int winners = 0;
            for (const CoinGrant& g : table.rows_) winners += g.kind == source && r >= g.draw[0] && r <= g.draw[1];
            if (winners != 1)
                throw DataError(file, "/grants", "the draw " + std::to_string(r) + " of the " +
                                                     (source == CoinSource::Roulette ? "roulette" : "daily cards") +
                                                     " wins " + std::to_string(winners) + " prizes, not one");
        }
    }
    for (CoinSource fixedOne : {CoinSource::Ad, CoinSource::Rate}) {
        int n = 0;
        for (const CoinGrant& g : table.rows_) n += g.kind == fixedOne;
        if (n > 1) throw DataError(file, "/grants", "the advert and the rating pay one prize each");
    }
    return table;
}

const CoinGrants& CoinGrants::of(const std::string& dataDir) { return loadedTable<CoinGrants>(dataDir, "coin grants"); }

const CoinGrant* CoinGrants::find(CoinSource source, int coins) const {
    for (const CoinGrant& g : rows_)
        if (g.kind == source && g.coins == coins) return &g;
    return nullptr;
}

const CoinGrant* CoinGrants::fixed(CoinSource source) const {
    for (const CoinGrant& g : rows_)
        if (g.kind == source) return &g;
    return nullptr;
}

bool CoinGrants::drawRange(CoinSource source, int& lowest, int& highest) const {
    bool any = false;
    for (const CoinGrant& g : rows_) {
        if (g.kind != source || g.draw.size() != 2) continue;
        lowest = any ? std::min(lowest, g.draw[0]) : g.draw[0];
        highest = any ? std::max(highest, g.draw[1]) : g.draw[1];
        any = true;
    }
    return any;
}

const CoinGrant* CoinGrants::drawn(CoinSource source, int r) const {
    for (const CoinGrant& g : rows_)
        if (g.kind == source && g.draw.size() == 2 && r >= g.draw[0] && r <= g.draw[1]) return &g;
    return nullptr;
}

const CoinGrant* CoinGrants::byItemName(std::string_view item) const {
    for (const CoinGrant& g : rows_)
        if (g.itemName() == item) return &g;
    return nullptr;
}

}  // namespace velun
