/*
 * Offers colours to the clipboard through context menus and moves the whole list to and from
 * palette files. Both context menus share copyAsMenu, which binds one colour to its items when it
 * is built. Export takes the row colours from the list's model and names them before writing;
 * import reads the file completely, then replaces the rows through the same model. File formats
 * are chosen by the extension of the file name in both directions.
 */
#include "ui/history/ColorExchange.h"

#include "core/color/ColorTemplate.h"
#include "core/color/NotationEngine.h"
#include "core/history/ColorFile.h"
#include "core/history/PaletteFile.h"
#include "core/settings/IniFile.h"
#include "platform/Clipboard.h"
#include "ui/history/CapturedColorModel.h"
#include "ui/history/CapturedList.h"
#include "widgets/ChromapickApplication.h"
#include "widgets/MessageBoxes.h"
#include "widgets/UiText.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>

#include <exception>
#include <filesystem>
#include <system_error>

namespace {

QString paletteFilters()
{
    QStringList filters;
    for (const PaletteFile::FormatInfo& info : PaletteFile::Formats)
        filters << UiText::fromUtf8(info.filter);
    // Two semicolons are what QFileDialog expects between filters. The filter it reports back is
    // one of these texts, which exportFileName compares with the table again.
    return filters.join(QStringLiteral(";;"));
}

// The Qt file dialogs over the four palette types.
class QtPaletteFileDialogs : public PaletteFileDialogs {
public:
    QString exportFileName(QWidget* parent) override
    {
        QString filter;
        // The dialog must not ask about overwriting, because the name can still gain an extension
        // below. MexportClick asks once the name is final.
        QString name = QFileDialog::getSaveFileName(
            parent, QStringLiteral("导出"), {}, paletteFilters(), &filter, QFileDialog::DontConfirmOverwrite);
        // A known extension in the typed name wins over the chosen filter: "a.css" stays as it is
        // even with the .gpl filter selected.
        if (name.isEmpty() || PaletteFile::formatOfFileName(UiText::toFileName(name)))
            return name;
        // An unknown extension is kept and the format's name is added after it, so "a.txt" with
        // the css filter becomes "a.txt.css".
        for (const PaletteFile::FormatInfo& info : PaletteFile::Formats)
            if (filter == UiText::fromUtf8(info.filter))
                return name + QLatin1Char('.') + UiText::fromUtf8(info.name);
        // Reached when the reported filter matches no entry of the table.
        return name + QStringLiteral(".gpl");
    }
    QString importFileName(QWidget* parent) override
    {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("导入"), {}, paletteFilters());
    }
};

QString importLeftText()
{
    const QString capacity = QString::number(Chromapick::HistoryCapacity);
    // A single arg call fills both places, since it replaces every occurrence of the
    // lowest-numbered marker.
    return QStringLiteral("调色板中的颜色多于 %1 个：只导入了前 %1 个，其余的颜色没有导入。").arg(capacity);
}

} // namespace

ColorExchange::ColorExchange(CapturedList& list, const Controls& controls, Platform::Clipboard& clipboard,
    SettingsFileName settingsFileName, QWidget* window)
    : QObject(window)
    , m_list(list)
    , m_controls(controls)
    , m_clipboard(clipboard)
    , m_settingsFileName(std::move(settingsFileName))
    , m_window(window)
    , m_dialogs(std::make_unique<QtPaletteFileDialogs>())
{
    Mexport = new QAction(QStringLiteral("导出..."), window);
    Mexport->setObjectName(QStringLiteral("Mexport"));
    Mimport = new QAction(QStringLiteral("导入..."), window);
    Mimport->setObjectName(QStringLiteral("Mimport"));
    // Both actions are inserted before the same item, so export ends up above import.
    m_controls.fileMenu->insertAction(m_controls.beforeItem, Mexport);
    m_controls.fileMenu->insertAction(m_controls.beforeItem, Mimport);
    connect(Mexport, &QAction::triggered, this, &ColorExchange::MexportClick);
    connect(Mimport, &QAction::triggered, this, &ColorExchange::MimportClick);

    // With this policy the widgets send a signal in place of opening a menu of their own. The
    // value box thereby loses its standard menu, which showValueMenu creates again.
    m_controls.ListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_controls.ListBox, &QWidget::customContextMenuRequested, this, &ColorExchange::showListMenu);
    m_controls.edt_rgb->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_controls.edt_rgb, &QWidget::customContextMenuRequested, this, &ColorExchange::showValueMenu);
}

ColorExchange::~ColorExchange() = default;

void ColorExchange::setPaletteDialogs(std::unique_ptr<PaletteFileDialogs> dialogs)
{
    m_dialogs = std::move(dialogs);
}

QMenu* ColorExchange::copyAsMenu(ExColor::TColor color, QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("复制为"), parent);
    menu->setObjectName(QStringLiteral("copyAsMenu"));
    for (const NotationEngine::Notation& notation : NotationEngine::notations()) {
        QAction* item = menu->addAction(UiText::fromUtf8(notation.label));
        item->setObjectName(QStringLiteral("copyAs_") + UiText::fromUtf8(notation.name));
        // The notation is captured by reference, so the engine's list must live longer than the
        // menu. The colour is a copy and stays the one the menu was opened for.
        connect(item, &QAction::triggered, this,
            [this, &notation, color] { m_clipboard.setText(UiText::fromUtf8(notation.write(color))); });
    }
    // The settings file is read each time a menu is built, so a changed template shows up at the
    // next opening.
    const auto templates = Chromapick::IniFile(m_settingsFileName()).ReadSection(ColorTemplate::SettingsSection);
    if (!templates.empty())
        menu->addSeparator();
    for (const auto& [name, text] : templates) {
        const QString label = UiText::fromUtf8(name);
        QAction* item = menu->addAction(label);
        item->setObjectName(QStringLiteral("copyTemplate_") + label);
        // The name and text are copied into the handler because the templates list ends with this
        // function, while the menu item lives on.
        connect(
            item, &QAction::triggered, this, [this, label, text = text, color] { copyTemplate(label, text, color); });
    }
    return menu;
}

void ColorExchange::copyTemplate(const QString& name, const std::string& text, ExColor::TColor color)
{
    ColorTemplate::TemplateError error { 0, {} };
    // The clipboard is touched only when rendering succeeds; otherwise the error filled in by
    // renderTemplate goes into the message and the old clipboard content remains.
    if (const auto rendered = ColorTemplate::renderTemplate(text, color, &error)) {
        m_clipboard.setText(UiText::fromUtf8(*rendered));
        return;
    }
    ChromapickApplication::showErrorBox(
        QStringLiteral("Template \"%1\", %2").arg(name, UiText::fromUtf8(error.text())));
}

void ColorExchange::showListMenu(const QPoint& position)
{
    // A click below the last row gives an invalid index, and no menu opens.
    const QModelIndex row = m_controls.ListBox->indexAt(position);
    if (!row.isValid())
        return;
    const std::vector<ExColor::TColor> colors = m_list.model().history().rowColors();
    QMenu menu;
    // The row number indexes the colours directly, so rowColors must keep the order of the rows.
    // The submenu is a child of the local menu and goes with it when exec has returned.
    menu.addMenu(copyAsMenu(colors.at(static_cast<std::size_t>(row.row())), &menu));
    // A scroll area reports the position relative to its viewport, so the viewport has to do the
    // mapping.
    menu.exec(m_controls.ListBox->viewport()->mapToGlobal(position));
}

void ColorExchange::showValueMenu(const QPoint& position)
{
    // The caller owns the menu that Qt creates here.
    std::unique_ptr<QMenu> menu(m_controls.edt_rgb->createStandardContextMenu());
    // The colour comes from the history's selected entry and is not parsed from the box. If no
    // entry is selected or the box is empty, only the standard items appear.
    const std::optional<ExColor::TColor> shown = m_list.model().history().selectedColor();
    if (shown && !m_controls.edt_rgb->text().isEmpty()) {
        menu->addSeparator();
        menu->addMenu(copyAsMenu(*shown, menu.get()));
    }
    menu->exec(m_controls.edt_rgb->mapToGlobal(position));
}

void ColorExchange::MexportClick()
{
    const QString fileName = m_dialogs->exportFileName(m_window);
    if (fileName.isEmpty())
        return;
    const std::string name = UiText::toFileName(fileName);
    const auto format = PaletteFile::formatOfFileName(name);
    if (!format)
        return;
    std::error_code noSuchFile;
    // A failing lookup counts as no file and does not throw; the write below then reports its own
    // error.
    if (std::filesystem::exists(name, noSuchFile)
        && !MessageBoxes::current().ask(m_window,
            { MessageBoxes::Icon::Warning, QStringLiteral("导出"),
                UiText::fromUtf8(ColorFile::ReplaceQuestionText(UiText::toUtf8(UiText::fileNameForDisplay(fileName)))),
                MessageBoxes::Buttons::YesNo }))
        return;
    try {
        PaletteFile::Write(name, *format, PaletteFile::namedByNearestCss(m_list.model().history().rowColors()));
    } catch (const std::exception& error) {
        ChromapickApplication::showErrorBox(QString::fromUtf8(error.what()));
    }
}

void ColorExchange::MimportClick()
{
    const QString fileName = m_dialogs->importFileName(m_window);
    if (fileName.isEmpty())
        return;
    const std::string name = UiText::toFileName(fileName);
    const auto format = PaletteFile::formatOfFileName(name);
    // Import takes the name just as the dialog gives it, with no extension added, so an unknown
    // one has to be reported here.
    if (!format) {
        ChromapickApplication::showErrorBox(
            QStringLiteral("Cannot import \"%1\": the name does not end in .gpl, .ase, .css or .json")
                .arg(UiText::fileNameForDisplay(fileName)));
        return;
    }
    // A bad file loads nothing and leaves the list as it was.
    const PaletteFile::Contents contents = PaletteFile::Read(name, *format);
    if (contents.failed()) {
        ChromapickApplication::showErrorBox(UiText::fromUtf8(contents.errorText));
        return;
    }
    // Only the colours are taken over. The names in the palette are dropped, and the row texts are
    // written anew in the current notation.
    std::vector<ExColor::TColor> colors;
    for (const PaletteFile::Entry& entry : contents.entries)
        colors.push_back(entry.color);
    try {
        m_list.model().load(colors, m_list.notationFormatter());
    } catch (const std::exception& error) {
        ChromapickApplication::showErrorBox(QString::fromUtf8(error.what()));
        return;
    }
    // The notice comes after a successful load, when the rows it speaks of are already in the
    // list.
    if (contents.entriesLeft)
        MessageBoxes::current().ask(
            m_window, { MessageBoxes::Icon::Information, QStringLiteral("Chromapick"), importLeftText() });
}
