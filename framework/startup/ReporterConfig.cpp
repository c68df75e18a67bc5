/*
 * On Awake, with the test tool enabled and a target set, keeps its own object across scene loads
 * and activates the target.
 */
#include "framework/startup/ReporterConfig.h"

#include "data/net/ClientConfig.h"
#include "engine/core/GameObject.h"

void ReporterConfig::Awake()
{
    engine::GameObject* viewer = target.Get();
    if (!ClientConfig::IsEnableTestTool || !viewer) {
        return;
    }
    engine::Object::DontDestroyOnLoad(gameObject());
    viewer->SetActive(true);
}
