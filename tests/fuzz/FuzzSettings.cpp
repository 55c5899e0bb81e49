// The settings file: any content leaves every value a string (empty when unusable) and never
// crashes. The input is written to a resource folder of its own and read as the game reads it.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "App/Settings.h"
#include "FuzzSupport.h"
#include "engine/FileUtils.h"

namespace {

// A resource folder of this process, removed at its end.
class ResourceFolder {
public:
    ResourceFolder()
    {
        // In memory when the system has it: the game reads the file on every input.
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/tm-fuzz-settings-XXXXXX";
        const char* made = mkdtemp(pattern.data());
        fuzz::check(made != nullptr);
        root_ = made;
        std::filesystem::create_directories(root_ / "data");
    }
    ~ResourceFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ResourceFolder(const ResourceFolder&) = delete;
    ResourceFolder& operator=(const ResourceFolder&) = delete;
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = fuzz::begin(data, size);
    static const ResourceFolder folder;
    static const bool rooted = [] {
        engine::FileUtils::getInstance().setResourceRoot(folder.root().string());
        return true;
    }();
    (void)rooted;
    {
        std::ofstream out(folder.root() / Settings::kFile, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    Settings& settings = *Settings::getInstance();
    settings.reload();
    (void)settings.getAppMasterBaseUrl();
    (void)settings.getTitleReviewUrl();
    (void)settings.getHintReviewUrl();
    (void)settings.getStageSelectPlacement();
    (void)settings.getProfilePlacement();
    (void)settings.getTalkPlacement();
    (void)settings.getNativeAdSource();
    return 0;
}
