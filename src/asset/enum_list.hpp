#pragma once

// Declares a data-model enumeration and its util::EnumTraits table from one list, so the variants
// and their names cannot drift apart. Use at global scope:
//
//   #define TESSARIN_BODY_KINDS(X) X(Biped) X(Quadruped) X(Robotic)
//   TESSARIN_ENUM(BodyKind, std::uint8_t, TESSARIN_BODY_KINDS)            // codes 0, 1, 2
//
//   #define TESSARIN_DOOR_FLAGS(X) X(Open, 0x1) X(Locked, 0x2000000)
//   TESSARIN_CODED_ENUM(DoorFlag, std::uint32_t, TESSARIN_DOOR_FLAGS)     // codes as given
//
// The enumeration lands in tessarin::asset (TESSARIN_CODED_ENUM_IN names another namespace); its
// type name is the debug name of flag sets.

#include <array>
#include <string_view>

#include "util/enum_table.hpp"

#define TESSARIN_ENUM_VARIANT_(name) name,
#define TESSARIN_ENUM_ENTRY_(name) ::tessarin::util::EnumEntry{E::name, #name},
#define TESSARIN_CODED_VARIANT_(name, code) name = code,
#define TESSARIN_CODED_ENTRY_(name, code) ::tessarin::util::EnumEntry{E::name, #name},

#define TESSARIN_ENUM_TRAITS_(Namespace, Type, LIST, ENTRY)               \
    template <>                                                           \
    struct tessarin::util::EnumTraits<Namespace::Type> {                  \
        using E = Namespace::Type;                                        \
        static constexpr std::string_view type_name = #Type;              \
        static constexpr std::array entries = {LIST(ENTRY)};              \
    };

#define TESSARIN_ENUM(Type, Underlying, LIST)                                        \
    namespace tessarin::asset {                                                      \
    enum class Type : Underlying { LIST(TESSARIN_ENUM_VARIANT_) };                   \
    }                                                                                \
    TESSARIN_ENUM_TRAITS_(tessarin::asset, Type, LIST, TESSARIN_ENUM_ENTRY_)         \
    static_assert(::tessarin::util::enum_dense<::tessarin::asset::Type>);

// The same for an enumeration of another namespace (given without leading "::").
#define TESSARIN_CODED_ENUM_IN(Namespace, Type, Underlying, LIST)                    \
    namespace Namespace {                                                            \
    enum class Type : Underlying { LIST(TESSARIN_CODED_VARIANT_) };                  \
    }                                                                                \
    TESSARIN_ENUM_TRAITS_(Namespace, Type, LIST, TESSARIN_CODED_ENTRY_)

#define TESSARIN_CODED_ENUM(Type, Underlying, LIST) TESSARIN_CODED_ENUM_IN(tessarin::asset, Type, Underlying, LIST)
