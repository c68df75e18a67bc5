/*
 * Maps a block key to a reader, which applies JSON to an object, and a writer, which describes an
 * object as JSON. The "transform" pair is installed when the registry is first used, and Register
 * adds or replaces others. Lookups go by key, while Write tries the writers from newest to oldest
 * until one claims the object.
 */
#include "engine/resources/TransformBlockReaders.h"

#include <nlohmann/json.hpp>

#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

struct Entry {
    TransformBlockReaders::Reader reader;
    TransformBlockReaders::Writer writer;
};

// The size must match exactly, which lets the caller tell three Euler angles from a four-part
// quaternion. On failure out may be partly written.
bool ReadFloats(const Json& v, size_t n, float* out)
{
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

// "position" [x,y,z], "rotation" [x,y,z] Euler degrees or [x,y,z,w] quaternion, "scale" [x,y,z]; all local.
std::string ReadPlainTransform(GameObject& object, const Json& block)
{
    Transform* t = object.transform();
    // Keys are applied as they are met, so those before a faulty one have already changed the
    // object when the error returns.
    for (auto it = block.begin(); it != block.end(); ++it) {
        const std::string& key = it.key();
        float v[4];
        if (key == "position") {
            if (!ReadFloats(*it, 3, v)) return "'position' must be [x, y, z]";
            t->SetLocalPosition({v[0], v[1], v[2]});
        } else if (key == "rotation") {
            if (ReadFloats(*it, 3, v)) {
                t->SetLocalRotation(Transform::EulerToQuat({v[0], v[1], v[2]}));
            } else if (ReadFloats(*it, 4, v)) {
                // The constructor takes w first while the block stores it last: [0, 0, 0, 1]
                // becomes q(1, 0, 0, 0), no rotation.
                glm::quat q(v[3], v[0], v[1], v[2]);
                float len = glm::length(q);
                if (len < 1e-6f) return "'rotation' quaternion has no length";
                // Any usable length is accepted and scaled to one, so [0, 0, 0, 2] reads as [0, 0,
                // 0, 1].
                t->SetLocalRotation(q / len);
            } else {
                return "'rotation' must be Euler degrees [x, y, z] or a quaternion [x, y, z, w]";
            }
        } else if (key == "scale") {
            if (!ReadFloats(*it, 3, v)) return "'scale' must be [x, y, z]";
            t->SetLocalScale({v[0], v[1], v[2]});
        } else {
            return "unknown key '" + key + "' in 'transform'";
        }
    }
    return "";
}

// Claims every object, so it works as the last resort behind writers registered later. Rotation is
// written as a quaternion, which spares a round trip through Euler angles.
bool WritePlainTransform(const GameObject& object, Json& block)
{
    const Transform* t = object.transform();
    glm::vec3 p = t->localPosition(), s = t->localScale();
    glm::quat q = t->localRotation();
    block = Json::object();
    block["position"] = {p.x, p.y, p.z};
    block["rotation"] = {q.x, q.y, q.z, q.w};
    block["scale"] = {s.x, s.y, s.z};
    return true;
}

// Each key in writerOrder also has an entry, and occurs there once. std::less<> lets a string_view
// be looked up without building a string.
struct Registry {
    std::map<std::string, Entry, std::less<>> entries;
    std::vector<std::string> writerOrder;
};

Registry& Get()
{
    static Registry r = [] {
        Registry reg;
        reg.entries.emplace("transform", Entry{&ReadPlainTransform, &WritePlainTransform});
        reg.writerOrder.push_back("transform");
        return reg;
    }();
    return r;
}

}  // namespace

void TransformBlockReaders::Register(const std::string& key, Reader reader, Writer writer)
{
    Registry& r = Get();
    r.entries[key] = Entry{std::move(reader), std::move(writer)};
    // Dropping the old position first keeps the key single and makes a replaced writer the newest.
    std::erase(r.writerOrder, key);
    r.writerOrder.push_back(key);
}

bool TransformBlockReaders::Has(std::string_view key)
{
    return Get().entries.count(key) != 0;
}

// The pointer stays valid when other keys are registered, as map nodes do not move.
const TransformBlockReaders::Reader* TransformBlockReaders::Find(std::string_view key)
{
    Registry& r = Get();
    auto it = r.entries.find(key);
    return it == r.entries.end() || !it->second.reader ? nullptr : &it->second.reader;
}

std::string TransformBlockReaders::Write(const GameObject& object, Json& block)
{
    Registry& r = Get();
    for (auto it = r.writerOrder.rbegin(); it != r.writerOrder.rend(); ++it) {
        const Entry& e = r.entries.find(*it)->second;
        if (e.writer && e.writer(object, block)) return *it;
    }
    return "";
}

}  // namespace engine
