/*
 * Converts between JSON and plain float arrays for the vector and quaternion traits. Reading takes
 * an array of exactly n numbers or an object with the first n keys, while writing produces the
 * array form.
 */
#include "engine/reflect/FieldTraits.h"

namespace engine::detail {

bool ReadFloats(const Json& j, float* out, int n, FieldContext& ctx)
{
    static const char* kKeys[4] = {"x", "y", "z", "w"};
    if (j.is_array()) {
        if (static_cast<int>(j.size()) != n) {
            ctx.ReportError("expected " + std::to_string(n) + " numbers");
            return false;
        }
        for (int i = 0; i < n; ++i) {
            if (!j[static_cast<size_t>(i)].is_number()) {
                ctx.ReportError("expected numbers");
                return false;
            }
            // Written as it goes, so a bad later element leaves out partly filled; callers pass a
            // scratch buffer.
            out[i] = j[static_cast<size_t>(i)].get<float>();
        }
        return true;
    }
    if (j.is_object()) {
        for (int i = 0; i < n; ++i) {
            // There are four keys, so n must not exceed 4.
            auto it = j.find(kKeys[i]);
            if (it == j.end() || !it->is_number()) {
                ctx.ReportError(std::string("missing number \"") + kKeys[i] + "\"");
                return false;
            }
            out[i] = it->get<float>();
        }
        return true;
    }
    ctx.ReportError("expected an array of numbers");
    return false;
}

Json WriteFloats(const float* v, int n)
{
    Json arr = Json::array();
    for (int i = 0; i < n; ++i) arr.push_back(v[i]);
    return arr;
}

}  // namespace engine::detail
