#include "App/GameOptions.h"

const char* GameOptions::version()
{
    return TM_VERSION;
}

const char* GameOptions::displayName()
{
    return TM_DISPLAY_NAME;
}

engine::AppIdentity GameOptions::identity()
{
    engine::AppIdentity app;
    app.name = kName;
    app.version = version();
    app.designSize = {kDesignWidth, kDesignHeight};
    app.resolutionPolicy = engine::ResolutionPolicy::ShowAll;
    app.resourceRootVariable = kResourceRootVariable;
    // A build run from its build folder, wherever that is, finds the tree it was built from.
    app.lastResortResourceRoot = TM_SOURCE_RESOURCES;
    app.writableDirectoryName = kName;
    app.displayName = displayName();
    app.iconPath = kIconPath;
    app.preferredWindowScale = kCaptionPixels / kCaptionHeight;
    app.minimumWindowScale = kReadableCaptionPixels / kCaptionHeight;
    return app;
}
