#include "App/GameOptions.h"

const char* GameOptions::version()
{
    return TM_VERSION;
}

engine::AppIdentity GameOptions::identity()
{
    engine::AppIdentity app;
    app.name = kName;
    app.version = version();
    app.designSize = {kDesignWidth, kDesignHeight};
    app.resolutionPolicy = engine::ResolutionPolicy::ShowAll;
    app.resourceRootVariable = kResourceRootVariable;
    app.writableDirectoryName = kName;
    return app;
}
