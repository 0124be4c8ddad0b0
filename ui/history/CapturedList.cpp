/*
 * Ties the list view, the value box and the component display to the colour history. A captured or
 * recalled colour goes through the model first, then its text reaches the value box and its colour
 * the callback. A notation change rewrites the box and the row texts from the stored colours. The
 * file commands ask for a name, then read or write inside reportErrors, which turns exceptions
 * into an error box.
 */
#include "ui/history/CapturedList.h"

#include "core/history/ColorFile.h"
#include "platform/Clipboard.h"
#include "ui/history/CapturedColorDelegate.h"
#include "ui/history/CapturedColorModel.h"
#include "ui/history/ColorFileDialogs.h"
#include "widgets/ChromapickApplication.h"
#include "widgets/MessageBoxes.h"
#include "widgets/UiText.h"

#include <QLineEdit>
#include <QListView>

#include <chrono>
#include <exception>
#include <filesystem>
#include <system_error>

namespace {

// Shows what a failing step throws in the standard error box; a slot must not let it reach Qt.
template <typename Step> void reportErrors(Step step)
{
    try {
        step();
    } catch (const std::exception& error) {
        ChromapickApplication::showErrorBox(QString::fromUtf8(error.what()));
    }
}

} // namespace

CapturedList::CapturedList(Chromapick::ColorHistory& history, const Controls& controls, NotationIndex notation,
    ShowComponents showComponents, QWidget* window)
    : QObject(window)
    , m_controls(controls)
    , m_notation(std::move(notation))
    , m_showComponents(std::move(showComponents))
    , m_window(window)
    , m_model(new CapturedColorModel(history, this))
    , m_fileDialogs(std::make_unique<QtColorFileDialogs>())
{
    QListView* list = m_controls.ListBox;
    list->setModel(m_model);
    list->setItemDelegate(new CapturedColorDelegate(list));
    // The view may measure one row and use that size for the rest, which holds because the
    // delegate's sizeHint is the same for every row.
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(list, &QListView::doubleClicked, this, &CapturedList::ListBoxDblClick);
}

// Defined here because the header only declares ColorFileDialogs, and the unique_ptr needs the
// complete type to delete it.
CapturedList::~CapturedList() = default;

void CapturedList::setFileDialogs(std::unique_ptr<ColorFileDialogs> dialogs)
{
    m_fileDialogs = std::move(dialogs);
}

void CapturedList::InsertCapturedColor(const QString& text, int red, int green, int blue)
{
    const ExColor::TColor color = ExColor::MakeColor(red, green, blue);
    m_model->insert(UiText::toUtf8(text), color);
    m_controls.edt_rgb->setText(text);
    m_showComponents(color);
}

void CapturedList::copyValue(Platform::Clipboard& clipboard)
{
    m_controls.edt_rgb->selectAll();
    if (!m_controls.edt_rgb->text().isEmpty())
        clipboard.setText(m_controls.edt_rgb->text());
}

void CapturedList::clear()
{
    m_model->clear();
    m_controls.edt_rgb->clear();
}

Chromapick::ColorFormatter CapturedList::notationFormatter() const
{
    // The index is read once and captured by value, so a formatter keeps its notation even if the
    // selector moves later. A colour that the notation cannot express gets an empty text.
    const auto notation = static_cast<ExColor::ColorNotation>(m_notation());
    return [notation](ExColor::TColor color) { return ExColor::ColorToNotation(color, notation).value_or(""); };
}

void CapturedList::ListBoxDblClick()
{
    // The slot works on the selection, not on the double-clicked index. With several rows selected
    // they are recalled in turn, and the last one stays in the value box.
    const QModelIndexList selected = m_controls.ListBox->selectionModel()->selectedRows();
    for (const QModelIndex& row : selected) {
        const std::optional<Chromapick::ColorHistory::Recalled> entry = m_model->recall(row.row());
        if (!entry)
            continue;
        m_controls.edt_rgb->setText(UiText::fromUtf8(entry->text));
        m_showComponents(entry->color);
    }
}

void CapturedList::combox_rgbChange()
{
    const Chromapick::ColorHistory& list = m_model->history();
    // Without a notation the formatter would give empty texts, so returning here keeps the texts
    // the rows already have.
    if (list.isEmpty() || m_notation() < 0)
        return;
    const Chromapick::ColorFormatter formatter = notationFormatter();
    // A SelectedEntry that names no entry leaves the value box as it is.
    if (const std::optional<ExColor::TColor> selected = list.selectedColor())
        m_controls.edt_rgb->setText(UiText::fromUtf8(formatter(*selected)));
    m_model->rewriteTexts(formatter);
}

void CapturedList::MsaveClick()
{
    // The extension is added before the name is tested, so the question about replacing a file
    // concerns the name that is really written. An empty name must come through
    // WithDefaultExtension still empty for the cancel check to work.
    const QString fileName = UiText::fromFileName(
        ColorFile::WithDefaultExtension(UiText::toFileName(m_fileDialogs->saveFileName(m_window))));
    if (fileName.isEmpty())
        return;
    std::error_code noSuchFile;
    // The error_code form does not throw, which matters because this runs outside reportErrors. A
    // lookup that fails counts as no file, and the write is then tried.
    if (std::filesystem::exists(UiText::toFileName(fileName), noSuchFile)
        && !MessageBoxes::current().ask(m_window,
            { MessageBoxes::Icon::Warning, UiText::fromUtf8(ColorFile::ReplaceQuestionCaption),
                UiText::fromUtf8(ColorFile::ReplaceQuestionText(UiText::toUtf8(UiText::fileNameForDisplay(fileName)))),
                MessageBoxes::Buttons::YesNo }))
        return;
    reportErrors([&] { WriteColorFile(fileName); });
}

void CapturedList::MopenClick()
{
    const QString fileName = UiText::fromFileName(
        ColorFile::WithDefaultExtension(UiText::toFileName(m_fileDialogs->openFileName(m_window))));
    if (fileName.isEmpty())
        return;
    reportErrors([&] { ReadColorFile(fileName); });
}

void CapturedList::WriteColorFile(const QString& fileName)
{
    ColorFile::Write(UiText::toFileName(fileName), m_model->history().rowColors());
}

void CapturedList::ReadColorFile(const QString& fileName)
{
    // Only the rows are emptied, before reading begins; the value box keeps its text.
    m_model->clear();
    // A pipe or device that sends nothing must not freeze the window.
    constexpr std::chrono::seconds SilentSourceLimit { 3 };
    const ColorFile::Contents contents = ColorFile::Read(UiText::toFileName(fileName), SilentSourceLimit);
    // Loading comes before throwIfFailed, so the colours in a failed result still reach the list.
    // The exception then goes to reportErrors in MopenClick, after the notice about lines left
    // over.
    m_model->load(contents.colors, notationFormatter());
    if (contents.linesLeft)
        MessageBoxes::current().ask(m_window,
            { MessageBoxes::Icon::Information, QStringLiteral("Chromapick"),
                UiText::fromUtf8(ColorFile::LinesLeftText()) });
    contents.throwIfFailed();
}
