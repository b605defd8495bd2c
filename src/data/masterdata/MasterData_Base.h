#pragma once
#include <algorithm>
#include <string_view>
#include <tuple>
#include <vector>

/// A row field's name in the shipped files and its member.
template <class Row, class M>
struct Field {
    std::string_view name;
    M Row::*member;
};
template <class Row, class M>
constexpr Field<Row, M> MakeField(std::string_view name, M Row::*member) {
    return {name, member};
}

/// Base of every master-data table.
class MasterData_Base {
public:
    virtual ~MasterData_Base() = default;
    /// Merges another table of the same class; the base merges nothing.
    virtual void Append(const MasterData_Base&) {}
};

/// The operations every table shares. Derived names its row type Row and exposes its one row
/// array through rows().
template <class Derived>
class MasterDataTable : public MasterData_Base {
public:
    /// The first row with that id, scanning in order; null if none.
    const auto* Find(int id) const {
        const auto& all = self().rows();
        auto it = std::find_if(all.begin(), all.end(), [id](const auto& row) { return row.id == id; });
        return it == all.end() ? nullptr : &*it;
    }
    /// Removes every row with that id, keeping the order; whether any was removed.
    bool Remove(int id) {
        auto& all = self().rows();
        const auto before = all.size();
        all.erase(std::remove_if(all.begin(), all.end(), [id](const auto& row) { return row.id == id; }), all.end());
        return all.size() != before;
    }
    /// Each incoming row replaces the first existing row with its id, in place; the others are
    /// added after all existing rows. Rows match only rows that existed before the merge. A table
    /// of another class is ignored.
    void Append(const MasterData_Base& other) override {
        const auto* incoming = dynamic_cast<const Derived*>(&other);
        if (!incoming) return;
        auto& all = self().rows();
        const auto existing = all.size();
        for (const auto& row : incoming->rows()) {
            auto end = all.begin() + static_cast<std::ptrdiff_t>(existing);
            auto it = std::find_if(all.begin(), end, [&row](const auto& r) { return r.id == row.id; });
            if (it != end) *it = row;
            else all.push_back(row);
        }
    }

private:
    Derived& self() { return static_cast<Derived&>(*this); }
    const Derived& self() const { return static_cast<const Derived&>(*this); }
};
