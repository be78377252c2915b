// SPDX-License-Identifier: Apache-2.0
#include "Main.h"

#include "Clipboard.h"
#include "Commands.h"
#include "PictureArea.h"
#include "PictureFile.h"
#include "QuickSave.h"
#include "ShownText.h"
#include "WindowTexts.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <exception>

// Resources of a static library must be registered by name, outside any namespace.
static void RegisterAppResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(app);
        return true;
    }();
    (void)registered;
}

namespace ravik {

TSerialPort Port;
ProgramSettings Settings;
std::string SettingsPath;
std::string SettingsFolder;
bool Busy = false;

namespace {

// The window's size and where it likes to open.
constexpr QSize kClientSize(652, 668);
constexpr QPoint kDesignedPosition(529, 261);

// Positions and sizes in logical pixels, so they keep their size on any screen scale. The
// first activation sets these again, as its layout.
constexpr QRect kScreenButtonRect(15, 15, 160, 60);
constexpr QRect kSaveScreenButtonRect(195, 15, 160, 60);
constexpr QRect kLogoProgButtonRect(375, 15, 160, 60);
constexpr QRect kLogoOpenButtonRect(585, 15, 60, 60);
constexpr QRect kMainProgressBarRect(10, 120, 640, 50);
constexpr QPoint kMsgLabelPosition(280, 135);
// The layout asks for a taller picture area; its fixed size holds it at 640 x 480.
constexpr QRect kImageRequestedRect(10, 180, 640, 640);
constexpr QSize kImageSize(640, 480);
// As the window is designed; the layout leaves these alone.
constexpr QRect kLogoLabelRect(16, 88, 72, 16);
constexpr QSize kMsgLabelSize(96, 23);
// The window's own status lines, in the band between the buttons and the picture area.
// The reason's two lines start in the caption's descent ("Error 1!" has no descenders), so they
// fit above the picture area.
constexpr QRect kReasonLabelRect(10, 156, 640, 24);
constexpr QRect kStatusLabelRect(10, 94, 640, 20);
constexpr QRect kSettingsMemoRect(360, 264, 209, 337);
constexpr QRect kMessageMemoRect(72, 264, 209, 337);

constexpr int kWindowFontPixels = 13;
constexpr int kMsgLabelFontPixels = 20;
constexpr int kReasonFontPixels = 10;

template <typename Control, typename... Args>
Control* MakeControl(QWidget* parent, const char* name, Args&&... args)
{
    auto* control = new Control(std::forward<Args>(args)..., parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

QPlainTextEdit* MakeHiddenMemo(QWidget* parent, const char* name)
{
    auto* memo = MakeControl<QPlainTextEdit>(parent, name);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setEnabled(false);
    memo->hide();
    return memo;
}

QFont WindowFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(kWindowFontPixels);
    return font;
}

QFont MsgLabelFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setBold(true);
    font.setPixelSize(kMsgLabelFontPixels);
    return font;
}

// A handler must not let an error reach Qt's event loop: it goes to the error report.
template <typename Handler>
void RunHandler(TMainForm& form, Handler handler)
{
    try {
        handler(form);
    } catch (const std::exception& error) {
        form.Dialogs().ShowError(QString::fromLocal8Bit(error.what()));
    }
}

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QWidget(parent)
{
    RegisterAppResources();
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(Text(texts::kCaption));
    setWindowIcon(QIcon(QStringLiteral(":/ravik-display.png")));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(kClientSize);
    setFont(WindowFont());

    CreateControls();
    SetDesignedGeometry();
    SetTabOrder();
    ConnectCommands();
    messages_ = std::make_unique<MemoMessageList>(*MessageMemo);
    progress_ = std::make_unique<ProgressBarIndicator>(*MainProgressBar);
    qtDialogs_ = std::make_unique<QtUserDialogs>(this);
    dialogs_ = qtDialogs_.get();
    Image->Picture() = WhiteScreenPicture();
    ScreenButton->setFocus();
    PlaceOnScreen();
}

TMainForm::~TMainForm() = default;

void TMainForm::CreateControls()
{
    ScreenButton = MakeControl<QPushButton>(this, "ScreenButton", Text(texts::kScreenButton));
    SaveScreenButton =
        MakeControl<QPushButton>(this, "SaveScreenButton", Text(texts::kSaveScreenButton));
    LogoProgButton = MakeControl<QPushButton>(this, "LogoProgButton", Text(texts::kLogoProgButton));
    LogoOpenButton = MakeControl<QPushButton>(this, "LogoOpenButton", Text(texts::kLogoOpenButton));
    Logo_Label = MakeControl<QLabel>(this, "Logo_Label", Text(texts::kLogoLabel));
    MainProgressBar = MakeControl<QProgressBar>(this, "MainProgressBar");
    MsgLabel = MakeControl<QLabel>(this, "MsgLabel", Text(texts::kMsgLabel));
    ReasonLabel = MakeControl<QLabel>(this, "ReasonLabel");
    StatusLabel = MakeControl<QLabel>(this, "StatusLabel");
    Image = MakeControl<PictureArea>(this, "Image");
    SettingsMemo = MakeHiddenMemo(this, "SettingsMemo");
    MessageMemo = MakeHiddenMemo(this, "MessageMemo");

    LogoProgButton->hide();
    LogoOpenButton->hide();
    Logo_Label->hide();
    MainProgressBar->setRange(0, 100);
    MainProgressBar->setValue(0);
    MainProgressBar->setTextVisible(false);
    MainProgressBar->hide();
    MsgLabel->setFont(MsgLabelFont());
    MsgLabel->hide();
    QFont reasonFont = WindowFont();
    reasonFont.setPixelSize(kReasonFontPixels);
    ReasonLabel->setFont(reasonFont);
    ReasonLabel->setWordWrap(true);
    ReasonLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ReasonLabel->hide();
    StatusLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    StatusLabel->hide();
    Image->setFixedSize(kImageSize);
}

void TMainForm::SetDesignedGeometry()
{
    ApplyLayout();
    Logo_Label->setGeometry(kLogoLabelRect);
    MsgLabel->resize(kMsgLabelSize);
    ReasonLabel->setGeometry(kReasonLabelRect);
    StatusLabel->setGeometry(kStatusLabelRect);
    SettingsMemo->setGeometry(kSettingsMemoRect);
    MessageMemo->setGeometry(kMessageMemoRect);
}

void TMainForm::SetTabOrder()
{
    QWidget* const order[] = {MainProgressBar, SettingsMemo,     ScreenButton, LogoProgButton,
                              LogoOpenButton,  SaveScreenButton, MessageMemo};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TMainForm::ConnectCommands()
{
    const auto wire = [this](QPushButton* button, void (*command)(TMainForm&)) {
        connect(button, &QPushButton::clicked, this,
                [this, command] { RunHandler(*this, command); });
    };
    wire(ScreenButton, ScreenButtonClick);
    wire(SaveScreenButton, SaveScreenButtonClick);
    wire(LogoProgButton, LogoProgButtonClick);
    wire(LogoOpenButton, LogoOpenButtonClick);
    AddPictureActions();
}

// Copy, save-now and live view: keys anywhere in the window, and the picture area's context
// menu.
void TMainForm::AddPictureActions()
{
    const auto add = [this](const TrText& text, QKeyCombination keys, void (*command)(TMainForm&)) {
        auto* action = new QAction(Text(text), Image);
        action->setShortcut(QKeySequence(keys));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, command] { RunHandler(*this, command); });
        Image->addAction(action);
        return action;
    };
    add(texts::kCopyAction, Qt::CTRL | Qt::Key_C, CopyPictureClick);
    add(texts::kSaveNowAction, Qt::CTRL | Qt::Key_S, QuickSaveClick);
    LiveViewAction = add(texts::kLiveViewAction, QKeyCombination(Qt::Key_F5), LiveViewClick);
    LiveViewAction->setCheckable(true);
    Image->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TMainForm::PlaceOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->availableGeometry().contains(QRect(kDesignedPosition, kClientSize)))
        move(kDesignedPosition);
}

void TMainForm::ShowDevice(const QString& device)
{
    setWindowTitle(device.isEmpty() ? Text(texts::kCaption)
                                    : Text(texts::kCaption) + QStringLiteral(" — ") + device);
}

void TMainForm::ShowStatus(const QString& text)
{
    StatusLabel->setText(text);
    StatusLabel->setVisible(!text.isEmpty());
}

void TMainForm::SetDialogs(UserDialogs* dialogs)
{
    dialogs_ = dialogs ? dialogs : qtDialogs_.get();
}

bool TMainForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && !activated_) {
        activated_ = true;
        RunHandler(*this, [](TMainForm& form) { form.FormActivate(); });
    }
    return QWidget::event(event);
}

void TMainForm::FormActivate()
{
    ApplyLayout();
    LoadSettings();
    ClearPicture();
}

void TMainForm::ApplyLayout()
{
    Image->setGeometry(kImageRequestedRect);
    MainProgressBar->setGeometry(kMainProgressBarRect);
    ScreenButton->setGeometry(kScreenButtonRect);
    SaveScreenButton->setGeometry(kSaveScreenButtonRect);
    LogoProgButton->setGeometry(kLogoProgButtonRect);
    LogoOpenButton->setGeometry(kLogoOpenButtonRect);
    MsgLabel->move(kMsgLabelPosition);
}

void TMainForm::LoadSettings()
{
    SettingsPath = SettingsPathIn(SettingsFolder);
    std::vector<std::string> lines;
    switch (ReadSettingsFile(SettingsPath, lines)) {
    case SettingsFileState::Read: break;
    case SettingsFileState::Missing: CreateEmptySettingsFile(SettingsPath); return;
    case SettingsFileState::Unusable:
        // What is there is not ours to replace: it is left alone at close too.
        SettingsPath.clear();
        return;
    }
    QStringList shown;
    for (const std::string& line : lines)
        shown << PathText(line);
    SettingsMemo->setPlainText(shown.join(QLatin1Char('\n')));
    TakeSettingsLines(lines, Settings);
    Logo_Label->setText(PathText(Settings.LogoFileName));
    Logo_Label->adjustSize();
}

void TMainForm::ClearPicture()
{
    Image->Picture().fill(Qt::white);
    Image->update();
}

bool TMainForm::FormClose(QString& error)
{
    // Before the first activation, or when the file there could not be used, nothing was read,
    // so there is nothing to keep.
    if (SettingsPath.empty())
        return true;
    return WriteSettingsFile(SettingsPath, Settings, error);
}

QString TMainForm::CloseForStop()
{
    closingForStop_ = true;
    stopSettingsError_.clear();
    close();
    return stopSettingsError_;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    QString error;
    if (FormClose(error)) {
        event->accept();
        return;
    }
    if (closingForStop_) {
        // Nobody is there to answer: the window goes, the reason is told on standard error.
        stopSettingsError_ = error;
        event->accept();
        return;
    }
    // The settings could not be written: the user may close without them, or keep the window.
    if (Dialogs().AskCloseWithoutSaving(error))
        event->accept();
    else
        event->ignore();
}

}  // namespace ravik
