// Maps keyed by a text's bytes, looked up by a view of bytes without making
// a key.
#pragma once

#include <QByteArrayView>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tv::import {

inline std::string_view bytesView(QByteArrayView b)
{
    return {b.data(), size_t(b.size())};
}

// Not noexcept: so the table keeps each key's hash, and a lookup compares
// no key of another hash.
struct BytesHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

template <class V> using ByBytes = std::unordered_map<std::string, V, BytesHash, std::equal_to<>>;

} // namespace tv::import
