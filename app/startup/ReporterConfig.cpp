#include "app/startup/ReporterConfig.h"

#include "data/net/ClientConfig.h"
#include "engine/core/GameObject.h"
#include "engine/platform/LogViewerFeed.h"

void ReporterConfig::Awake()
{
    engine::GameObject* viewer = target.Get();
    if (!ClientConfig::IsEnableTestTool() || !viewer) {
        return;
    }
    engine::Object::DontDestroyOnLoad(gameObject());
    // Lines are kept from here on, so the viewer also lists the start-up.
    engine::LogViewerFeed::SetCapture(true);
    viewer->SetActive(true);
}
