#pragma once
// The part of the program that needs Qt Gui and Qt Widgets (the window, loading picture files,
// writing PNG, preparing a logo) lives in a module of its own, libravik-display-gui.so, which
// the program loads only for a command that needs it: a BMP snapshot, `devices`, --help and
// --version then start without mapping the fifty-odd libraries Qt Gui pulls in.
//
// The module and the program meet through one table of plain C functions: below, the table
// both sides compile, and GuiModule, the program's handle on a loaded module.

#include "MemorySurface.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

extern "C" {

// Takes one text for the user (UTF-8, no line end) that a module function had to report.
typedef void (*RavikGuiTextSink)(void* context, const char* text);

// Raised whenever a function of the table changes its form, so a module from another build
// is refused instead of called wrongly.
#define RAVIK_GUI_MODULE_ABI 1

struct RavikGuiEntryPoints {
    int abi;  // RAVIK_GUI_MODULE_ABI of the module's build
    // Installs the link backend `device` names ("usb", "sim" or a device path) and runs the
    // window; returns the program's exit code.
    int (*runWindow)(int* argc, char** argv, const char* device);
    // Loads the picture file `path` (any format the window takes, by its extension) and makes
    // it the logo frame the device receives: `frame` gets width x height colour values, row by
    // row. Returns 1, or 0 after giving the reason to `sink`.
    int (*prepareLogoFrame)(const char* path, int fit, int dither, std::uint32_t* frame,
                            int width, int height, RavikGuiTextSink sink, void* context);
    // Writes width x height colour values (row by row) as a PNG file under exactly `path`,
    // replacing an old file only once the new one is complete. Returns 1, or 0 after giving
    // the reason to `sink`.
    int (*savePng)(const char* path, const std::uint32_t* pixels, int width, int height,
                   RavikGuiTextSink sink, void* context);
};

// The one symbol the module exports.
#define RAVIK_GUI_MODULE_ENTRY "ravik_gui_entry_points"
typedef const RavikGuiEntryPoints* (*RavikGuiEntryFunction)(void);

}  // extern "C"

namespace ravik {

// A loaded libravik-display-gui.so. The module stays mapped until the program exits (Qt keeps
// pointers into it, such as its registered resources), so the handle is released but never
// unmapped.
class GuiModule {
public:
    // Loads the module from the program's own folder (a build tree) or from its installed
    // place beside the program's bin folder. On failure returns nothing and puts
    // "cannot load PATH: REASON" into `error`.
    static std::unique_ptr<GuiModule> Load(std::string& error);

    ~GuiModule();
    GuiModule(const GuiModule&) = delete;
    GuiModule& operator=(const GuiModule&) = delete;

    int RunWindow(int& argc, char** argv, std::string_view device) const;
    // On failure `error` holds the reason the picture could not be loaded.
    bool PrepareLogoFrame(const std::string& path, bool fit, bool dither, MemorySurface& frame,
                          std::string& error) const;
    // On failure `error` holds the user's text ("Cannot create file PATH").
    bool SavePng(const std::string& path, const MemorySurface& picture,
                 std::string& error) const;

private:
    GuiModule(void* handle, const RavikGuiEntryPoints& entryPoints);

    void* handle_;
    const RavikGuiEntryPoints& entryPoints_;
};

}  // namespace ravik
