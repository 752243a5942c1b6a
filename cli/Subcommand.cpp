// The whole command table: the rows of every command family, in usage order.

#include "Subcommand.h"

namespace talvex::cli {
namespace {

void Append(std::vector<const Subcommand*>& all, std::span<const Subcommand> rows) {
    for (const Subcommand& row : rows) all.push_back(&row);
}

}  // namespace

std::vector<const Subcommand*> AllSubcommands() {
    std::vector<const Subcommand*> all;
    Append(all, ControlSubcommands());
    Append(all, TagSubcommands());
    Append(all, DeviceSubcommands());
    Append(all, CardSubcommands());
    return all;
}

const Subcommand* FindSubcommand(const std::string& name) {
    for (const Subcommand* row : AllSubcommands()) {
        if (name == row->name) return row;
    }
    return nullptr;
}

}  // namespace talvex::cli
