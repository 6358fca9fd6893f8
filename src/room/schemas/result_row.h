#pragma once

#include "room/schemas/field_decl.h"

#include <array>
#include <cstddef>

namespace room::schemas {

// Field order of `ResultRow`; a field's position is its index on the wire.
struct ResultRowFields {
    static constexpr std::string_view TYPE_NAME = "ResultRow";
    static constexpr std::size_t publicNumber = 0;
    static constexpr std::size_t nickname = 1;
    static constexpr std::size_t survivalSec = 2;
    static constexpr std::size_t outcome = 3;
    static constexpr std::size_t entityId = 4;
    static constexpr std::array<FieldDecl, 5> DECLS{{
        FieldDecl{"publicNumber", WireType::String},
        FieldDecl{"nickname", WireType::String},
        FieldDecl{"survivalSec", WireType::Float32},
        FieldDecl{"outcome", WireType::String},
        FieldDecl{"entityId", WireType::String},
    }};
};

} // namespace room::schemas
