// The entry points of libravik-display-gui.so: the window and the picture work of the command
// line, over the same code the window uses. No exception leaves a function of the table: one
// that escapes ends the program (noexcept), as it did before the module was split off.

#include "BackendChoice.h"
#include "GuiModule.h"
#include "ImageSurface.h"
#include "LinkBackend.h"
#include "LogoPreparation.h"
#include "PictureFile.h"
#include "Window.h"

#include <QFile>
#include <QImage>
#include <QString>

#include <span>

namespace ravik {
namespace {

QString PathFromBytes(const char* path)
{
    return QFile::decodeName(QByteArray(path));
}

std::span<Colour> RowOf(std::uint32_t* pixels, int width, int y)
{
    return {pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
            static_cast<std::size_t>(width)};
}

std::span<const Colour> RowOf(const std::uint32_t* pixels, int width, int y)
{
    return {pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
            static_cast<std::size_t>(width)};
}

int RunWindow(int* argc, char** argv, const char* device) noexcept
{
    UseLinkBackend(ChooseBackend(device));
    return RunMainWindow(*argc, argv);
}

int PrepareLogo(const char* path, int fit, int dither, std::uint32_t* frame, int width,
                int height, RavikGuiTextSink sink, void* context) noexcept
{
    QImage picture;
    QString error;
    if (!LoadPictureByContent(PathFromBytes(path), fit != 0, picture, error)) {
        sink(context, error.toStdString().c_str());
        return 0;
    }
    QImage prepared = PrepareLogoFrame(picture, {.fit = fit != 0, .dither = dither != 0});
    const ImageSurface surface(prepared);
    for (int y = 0; y < height; ++y)
        surface.ReadRow(y, RowOf(frame, width, y));
    return 1;
}

int SavePng(const char* path, const std::uint32_t* pixels, int width, int height,
            RavikGuiTextSink sink, void* context) noexcept
{
    QImage picture(width, height, kPictureFormat);
    ImageSurface surface(picture);
    for (int y = 0; y < height; ++y)
        surface.WriteRow(y, RowOf(pixels, width, y));
    QString error;
    if (!SavePngFile(PathFromBytes(path), picture, error)) {
        sink(context, error.toStdString().c_str());
        return 0;
    }
    return 1;
}

constexpr RavikGuiEntryPoints kEntryPoints = {
    .abi = RAVIK_GUI_MODULE_ABI,
    .runWindow = RunWindow,
    .prepareLogoFrame = PrepareLogo,
    .savePng = SavePng,
};

}  // namespace
}  // namespace ravik

extern "C" __attribute__((visibility("default"))) const RavikGuiEntryPoints*
ravik_gui_entry_points(void)
{
    return &ravik::kEntryPoints;
}
