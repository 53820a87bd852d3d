#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "stage/CoinGrant.h"

namespace velun {

// Every prize the free-coin sources pay, read from data/content/coinGrants.json.
class CoinGrants {
public:
    static constexpr const char* kFile = "content/coinGrants.json";

    // Reads and checks a table file; throws DataError naming the file, the row and the field.
    static CoinGrants load(const std::string& file);
    // The table of a data folder, read once; a faulty file is logged and pays nothing.
    static const CoinGrants& of(const std::string& dataDir);
    // Why the data folder's table could not be read (empty when it was): the game does not start on it.
    const std::string& loadError() const { return loadError_; }

    // The prize of `source` worth `coins`, or null when the source pays no such prize.
    const CoinGrant* find(CoinSource source, int coins) const;
    // The one prize of a source that always pays the same (the advert, the rating), or null.
    const CoinGrant* fixed(CoinSource source) const;
    // The prize kept under a free item's name ("fcDailyx60"), or null for any other text.
    const CoinGrant* byItemName(std::string_view item) const;
    // The lowest and highest draw of a drawn source's prizes; false when it has none.
    bool drawRange(CoinSource source, int& lowest, int& highest) const;
    // The prize that draw `r` wins, or null outside the source's draws.
    const CoinGrant* drawn(CoinSource source, int r) const;
    const std::vector<CoinGrant>& rows() const { return rows_; }

private:
    std::string loadError_;
    template <class Table>
    friend const Table& loadedTable(const std::string& dataDir, const char* what);
    std::vector<CoinGrant> rows_;
};

}  // namespace velun
