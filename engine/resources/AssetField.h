#pragma once

// Asset handles as configured fields: a template names an asset by its resource path
// ("sprite": "CHARACTER/0002/normal"); null or a missing asset leaves none. An asset made at run
// time has no path; it is written as a handle that only this process understands, so cloning an
// object (Instantiate) keeps it.

#include <memory>
#include <string>

#include "engine/Reflect.h"
#include "engine/resources/Resources.h"

namespace engine {

template <class T>
concept StoreAsset = requires(const T& asset) {
    { asset.resourcePath } -> std::convertible_to<std::string>;
};

namespace detail {
// Keeps weak handles of run-time assets written out, by number.
long long rememberRuntimeAsset(std::shared_ptr<void> asset);
std::shared_ptr<void> recallRuntimeAsset(long long handle);
void warnMissingAsset(const std::string& path);
}  // namespace detail

template <StoreAsset T>
struct FieldCodec<std::shared_ptr<T>> {
    static void read(const Json& j, std::shared_ptr<T>& v, Reflector&) {
        if (j.is_null()) {
            v = nullptr;
        } else if (j.is_string()) {
            const auto path = j.get<std::string>();
            v = path.empty() ? nullptr : Resources::Load<T>(path);
            if (!v && !path.empty()) detail::warnMissingAsset(path);
        } else if (j.is_object() && j.contains("runtimeAsset")) {
            v = std::static_pointer_cast<T>(detail::recallRuntimeAsset(j["runtimeAsset"].get<long long>()));
        } else {
            throw std::invalid_argument("expected a resource path");
        }
    }
    static Json write(const std::shared_ptr<T>& v, Reflector&) {
        if (!v) return nullptr;
        if (!v->resourcePath.empty()) return v->resourcePath;
        return Json{{"runtimeAsset",
                     detail::rememberRuntimeAsset(std::const_pointer_cast<std::remove_const_t<T>>(v))}};
    }
};

}  // namespace engine
