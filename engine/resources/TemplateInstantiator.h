#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;
class Scene;
class Transform;
struct TemplateData;

/// Builds objects from parsed template or scene data in three passes: (1) every object and
/// component by registered type name, (2) fields read and references resolved, (3) Awake/OnEnable
/// in hierarchy order. Any error destroys what was built and nothing wakes.
class TemplateInstantiator {
public:
    /// Where the roots go and how they are placed.
    struct Placement {
        Transform* parent = nullptr;
        bool worldPositionStays = false;    ///< the template's pose is taken as a world pose
        std::optional<glm::vec3> position;  ///< world position of the (single) root
        std::optional<glm::quat> rotation;  ///< world rotation of the (single) root
        Scene* scene = nullptr;             ///< scene of the roots when there is no parent (null: active)
        bool cloneSuffix = true;            ///< the root's name gets "(Clone)"
        bool dryRun = false;                ///< build and read everything, then destroy it unwoken (checks)
    };
    /// Outcome: the built roots, or the errors ("file: object path: what").
    struct Result {
        std::vector<GameObject*> roots;
        std::vector<std::string> errors;
        bool ok() const { return errors.empty(); }
    };

    /// Builds every root of data; on failure nothing is left and each error is logged.
    static Result Build(const TemplateData& data, const Placement& placement);
    /// Describes a live object's subtree as template data (for cloning): references inside the
    /// subtree become file-local ids, references outside keep pointing at their targets.
    static TemplateData Capture(const GameObject& original);
};

}  // namespace engine
