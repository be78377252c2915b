/*
 * Finds the shared library that holds the Qt code, opens it, and passes calls on through the table
 * of C functions its one exported symbol returns. Load is the way in: it picks a path, opens the
 * library, looks up the entry function and compares the table's ABI number before a GuiModule
 * exists, so the other methods can call through the table without checking again. Pictures cross
 * as one flat array of colour values, copied row by row to or from a MemorySurface, and failure
 * texts come back through a callback that appends to the caller's string.
 */
#include "GuiModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

namespace ravik {
namespace {

// Where the module lies, seen from the program's own folder: beside it in a build tree, and
// under lib/ravik-display of the same prefix once installed.
constexpr std::string_view kModuleFileName = RAVIK_GUI_MODULE_FILE_NAME;
constexpr std::string_view kInstalledFolderFromProgram = RAVIK_GUI_MODULE_FROM_PROGRAM;

std::filesystem::path ProgramFolder()
{
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::filesystem::path() : program.parent_path();
}

// The module beside the program when there is one there, else its installed place.
std::filesystem::path ModulePath()
{
    const std::filesystem::path folder = ProgramFolder();
    const std::filesystem::path beside = folder / kModuleFileName;
    std::error_code failed;
    // The overload with an error code doesn't throw: a folder that can't be examined counts as
    // having no module, and the installed place is tried.
    if (std::filesystem::exists(beside, failed))
        return beside;
    return (folder / kInstalledFolderFromProgram / kModuleFileName).lexically_normal();
}

std::string CannotLoad(const std::filesystem::path& path, std::string_view reason)
{
    // The loader's own text often starts with the path again.
    const std::string named = path.string() + ": ";
    if (reason.starts_with(named))
        reason.remove_prefix(named.size());
    return "cannot load " + path.string() + ": " + std::string(reason);
}

std::string LastLoaderError()
{
    // dlerror hands out its text once and then forgets it, so this must run right after the failed
    // call.
    const char* reason = dlerror();
    return reason ? reason : "unknown error";
}

// Matches RavikGuiTextSink; context must point to a std::string, which is added to and not cleared
// first.
void AppendText(void* context, const char* text)
{
    *static_cast<std::string*>(context) += text;
}

std::vector<Colour> PixelsOf(const MemorySurface& picture)
{
    const auto width = static_cast<std::size_t>(picture.Width());
    std::vector<Colour> pixels(width * static_cast<std::size_t>(picture.Height()));
    for (int y = 0; y < picture.Height(); ++y)
        picture.ReadRow(y, std::span(pixels).subspan(static_cast<std::size_t>(y) * width, width));
    return pixels;
}

}  // namespace

std::unique_ptr<GuiModule> GuiModule::Load(std::string& error)
{
    const std::filesystem::path path = ModulePath();
    // Kept mapped to the end (RTLD_NODELETE): Qt holds on to the module's resources and types.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        error = CannotLoad(path, LastLoaderError());
        return nullptr;
    }
    const auto entry =
        reinterpret_cast<RavikGuiEntryFunction>(dlsym(handle, RAVIK_GUI_MODULE_ENTRY));
    const RavikGuiEntryPoints* entryPoints = entry ? entry() : nullptr;
    // The number is compared before any function pointer in the table is called.
    if (!entryPoints || entryPoints->abi != RAVIK_GUI_MODULE_ABI) {
        // The text is built before dlclose, which could replace the loader's pending error.
        error = CannotLoad(path, entry ? "it was built for another version of the program"
                                       : LastLoaderError());
        dlclose(handle);
        return nullptr;
    }
    return std::unique_ptr<GuiModule>(new GuiModule(handle, *entryPoints));
}

GuiModule::GuiModule(void* handle, const RavikGuiEntryPoints& entryPoints)
    : handle_(handle), entryPoints_(entryPoints)
{
}

GuiModule::~GuiModule()
{
    dlclose(handle_);
}

int GuiModule::RunWindow(int& argc, char** argv, std::string_view device) const
{
    // A string_view need not end in a null character, so a string is made; the temporary lives
    // until runWindow returns.
    return entryPoints_.runWindow(&argc, argv, std::string(device).c_str());
}

bool GuiModule::PrepareLogoFrame(const std::string& path, bool fit, bool dither,
                                 MemorySurface& frame, std::string& error) const
{
    const auto width = static_cast<std::size_t>(frame.Width());
    std::vector<Colour> pixels(width * static_cast<std::size_t>(frame.Height()));
    // On failure the frame keeps its old content, since the rows are written only after success.
    if (!entryPoints_.prepareLogoFrame(path.c_str(), fit, dither, pixels.data(), frame.Width(),
                                       frame.Height(), AppendText, &error))
        return false;
    for (int y = 0; y < frame.Height(); ++y)
        frame.WriteRow(y, std::span(pixels).subspan(static_cast<std::size_t>(y) * width, width));
    return true;
}

bool GuiModule::SavePng(const std::string& path, const MemorySurface& picture,
                        std::string& error) const
{
    const std::vector<Colour> pixels = PixelsOf(picture);
    return entryPoints_.savePng(path.c_str(), pixels.data(), picture.Width(), picture.Height(),
                                AppendText, &error) != 0;
}

}  // namespace ravik
