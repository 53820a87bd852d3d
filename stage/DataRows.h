#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ClassRegistry.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"

namespace velun {

namespace dataRows {
struct NoReferences : FieldContext {
    Object* resolveObject(const Json&, std::string& error) override {
        error = "a data table holds no object references";
        return nullptr;
    }
};
struct Names {
    std::vector<std::string> names;
    template <class M>
    void operator()(const char* name, M&) { names.emplace_back(name); }
};
}  // namespace dataRows

// Reads the list `listName` of a data file as rows of a record (a struct with `visit`), strictly:
// every field of the record must be there and nothing else may be, so a misspelt or missing field
// stops loading. Throws DataError naming the file, the row and the field.
template <class Row>
std::vector<Row> readDataRows(const std::string& file, const std::string& listName) {
    const Json doc = SceneLoader::readFile(file);
    if (!doc.is_object() || !doc.contains(listName) || !doc[listName].is_array())
        throw DataError(file, "/" + listName, "expected a list of rows");
    const Json& list = doc[listName];
    std::vector<Row> rows(list.size());
    dataRows::NoReferences context;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = "/" + listName + "/" + std::to_string(i);
        dataRows::Names names;
        rows[i].visit(names);
        if (!list[i].is_object()) throw DataError(file, where, "expected an object");
        for (const std::string& n : names.names)
            if (!list[i].contains(n)) throw DataError(file, where + "/" + n, "missing");
        std::string error;
        if (!FieldTraits<Row>::read(rows[i], list[i], context, error)) {
            // The reader says "field: reason"; the field goes into the path.
            const std::size_t colon = error.find(": ");
            if (colon == std::string::npos) throw DataError(file, where, error);
            throw DataError(file, where + "/" + error.substr(0, colon), error.substr(colon + 2));
        }
    }
    return rows;
}

// A data folder's table, read once on first ask. A fault leaves an empty table that says why
// (`loadError()`), so that the start can refuse to go on with it.
template <class Table>
const Table& loadedTable(const std::string& dataDir, const char* what) {
    static std::map<std::string, std::unique_ptr<Table>> loaded;
    std::unique_ptr<Table>& slot = loaded[dataDir];
    if (!slot) {
        slot = std::make_unique<Table>();
        try {
            *slot = Table::load(dataDir + "/" + Table::kFile);
        } catch (const DataError& e) {
            slot->loadError_ = std::string(what) + ": " + e.what();
            log::error(slot->loadError_);
        }
    }
    return *slot;
}

}  // namespace velun
