// The shipped templates and scenes: every type, field and reference they name must resolve.
#include <gtest/gtest.h>

#include "collection/CollectionModule.h"
#include "engine/core/Runtime.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TemplateValidator.h"
#include "app/startup/StartupTypes.h"
#include "tests/support/BuildPaths.h"

namespace {

// Registers the start-up and collection types first, so that the validator can resolve the type
// names it meets in the resources folder.
TEST(ContentTemplates, EveryTemplateAndSceneUnderResourcesLoads)
{
    engine::Runtime::Reset();
    RegisterStartupTypes();
    RegisterCollectionTypes();
    const std::string root = buildpaths::Source("resources").string();
    engine::ResourceFolder::SetRoot(root);
    engine::Resources::ClearCache();
    // ADD_FAILURE does not stop the test, so one run lists every returned problem and still
    // reaches the cleanup below.
    for (const std::string& problem : engine::TemplateValidator::ValidateFolder(root)) ADD_FAILURE() << problem;
    engine::Resources::ClearCache();
    engine::Runtime::Reset();
}

}  // namespace
