/*
 * Creates the life token that Refs watch and hands out ids starting at 1.
 */
#include "engine/Object.h"

namespace engine {
namespace {
std::uint64_t nextInstanceId() {
    static std::uint64_t next = 0;
    return ++next;
}
}  // namespace

Object::Object() : life_(std::make_shared<const int>(0)), id_(nextInstanceId()) {}
Object::~Object() = default;

}  // namespace engine
