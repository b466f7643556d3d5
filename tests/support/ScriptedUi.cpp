/*
 * Answers every question the program's Ui asks from queues the test filled beforehand, and records
 * messages, questions, file dialogs and prints in lists the test inspects afterwards. Each asking
 * method logs the question first and then dequeues the next answer of its kind. An empty queue
 * goes through unscripted, which lists the question and fails the running test; the method then
 * returns false or an empty string, or leaves its out argument untouched. Previews and direct
 * prints render into PDF files, and direct prints take their file name from the same fileNames
 * queue as the file dialogs.
 */
#include "support/ScriptedUi.h"

#include <QPageLayout>
#include <QPrinter>
#include <QTest>

void ScriptedUi::unscripted(const QString& question)
{
    // A question nobody scripted fails the test: a default answer would hide a wrong path.
    unexpected << question;
    // qFail marks the running test failed but returns here, so each caller still returns its
    // no-answer value.
    QTest::qFail(qPrintable(QStringLiteral("ScriptedUi: nobody scripted an answer to ") + question), __FILE__,
                 __LINE__);
}

void ScriptedUi::showMessage(const QString& text)
{
    // Plain messages carry no title and no icon; texts and lastText read only the text.
    shown << Shown{QStringLiteral("message"), QString(), text, Icon::None};
}

void ScriptedUi::messageBox(const QString& title, const QString& text, Icon icon)
{
    shown << Shown{QStringLiteral("box"), title, text, icon};
}

void ScriptedUi::showError(const QString& text)
{
    // Errors are recorded with Icon::Error, so a test can pick them out by kind or by icon.
    shown << Shown{QStringLiteral("error"), QString(), text, Icon::Error};
}

bool ScriptedUi::confirm(const QString& title, const QString& text, Icon icon)
{
    // The text is recorded before the queue is checked, so an unscripted confirmation is still
    // listed.
    confirmTexts << text;
    if (confirms.isEmpty()) {
        unscripted(QStringLiteral("confirm: ") + text);
        return false;
    }
    // Answers are consumed in order: the first queued bool answers the first confirmation.
    return confirms.dequeue();
}

bool ScriptedUi::askCredentials(const QString& title, const QString& text, QString* number, QString* password)
{
    credentialTexts << text;
    if (credentials.isEmpty()) {
        unscripted(QStringLiteral("credentials: ") + text);
        return false;
    }
    const auto answer = credentials.dequeue();
    // A queued std::nullopt cancels the dialog, and number and password keep whatever they held.
    if (!answer)
        return false;
    *number = answer->first;
    *password = answer->second;
    return true;
}

void ScriptedUi::prompt(const PromptSpec& spec, QString& answer)
{
    prompts << spec;
    if (promptAnswers.isEmpty()) {
        unscripted(QStringLiteral("prompt: ") + spec.formName);
        return;
    }
    const std::optional<QString> a = promptAnswers.dequeue();
    // Only a queued string overwrites answer; std::nullopt leaves the caller's value in place.
    if (a)
        answer = *a;
}

void ScriptedUi::pick(const PickerSpec& spec, QStringList& answers)
{
    pickers << spec;
    if (pickAnswers.isEmpty()) {
        unscripted(QStringLiteral("pick: ") + spec.formName);
        return;
    }
    const std::optional<QStringList> a = pickAnswers.dequeue();
    if (a)
        answers = *a;
}

QString ScriptedUi::saveFileName(const QString& title, const QString& filter, const QString& defaultSuffix)
{
    fileDialogTitles << title;
    fileDialogFilters << filter;
    fileDialogSuffixes << defaultSuffix;
    if (fileNames.isEmpty()) {
        unscripted(QStringLiteral("save: ") + title);
        return QString();
    }
    // saveFileName and openFileName share fileNames, so names must be queued in the order the
    // dialogs appear, whatever their kind.
    return fileNames.dequeue();
}

QString ScriptedUi::openFileName(const QString& title, const QString& filter)
{
    fileDialogTitles << title;
    fileDialogFilters << filter;
    // Open dialogs have no default suffix, so fileDialogSuffixes grows only on saves and can be
    // shorter than fileDialogTitles.
    if (fileNames.isEmpty()) {
        unscripted(QStringLiteral("open: ") + title);
        return QString();
    }
    return fileNames.dequeue();
}

void ScriptedUi::showPrintPreview(const QString& title, const QString& setupTitle, bool maximised,
                                  const QPageLayout& layout, const std::function<void(QPagedPaintDevice*)>& paint)
{
    Preview preview{title, maximised, QString(), setupTitle};
    // With no PDF queued, nothing is painted and the preview is only recorded.
    if (!previewPdfFiles.isEmpty()) {
        preview.pdfFile = previewPdfFiles.dequeue();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(preview.pdfFile);
        printer.setDocName(title);
        // The caller's page layout is applied before paint runs, so the pages come out in that
        // size and orientation.
        printer.setPageLayout(layout);
        paint(&printer);
    }
    previews << preview;
}

Ui::PrintOutcome ScriptedUi::printDirect(const QString& docName,
                                         const std::function<QString(QPagedPaintDevice*)>& paint, QString* error)
{
    // A machine without a printer, as the test machines are: the print goes into the PDF file
    // the script names, or nowhere when the script cancels the file dialog.
    const QString pdf = saveFileName(QStringLiteral("没有可用的打印机，保存为 PDF 文件"),
                                     QStringLiteral("PDF files (*.pdf)"), QStringLiteral("pdf"));
    // An empty name means the script cancelled the dialog or queued nothing; nothing is painted
    // and printed is left unchanged.
    if (pdf.isEmpty())
        return PrintOutcome::Cancelled;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // This overrides the resolution that HighResolution picked; the preview path keeps the
    // HighResolution default.
    printer.setResolution(600);
    printer.setDocName(docName);
    // The name is recorded before painting, so a print that fails is still listed.
    printed << docName;
    const QString failed = paint(&printer);
    if (failed.isEmpty())
        return PrintOutcome::Printed;
    // paint reports a failure as non-empty text; the error joins that text with the PDF path, and
    // is skipped when error is null.
    if (error)
        *error = failed + QStringLiteral("：") + pdf;
    return PrintOutcome::Failed;
}

QStringList ScriptedUi::texts() const
{
    QStringList list;
    for (const Shown& s : shown)
        list << s.text;
    return list;
}

QString ScriptedUi::lastText() const
{
    // With nothing shown yet, an empty string comes back.
    return shown.isEmpty() ? QString() : shown.last().text;
}

void ScriptedUi::clear()
{
    // Questions already listed in unexpected are dropped too, but the test failure that qFail
    // marked stays.
    confirms.clear();
    promptAnswers.clear();
    pickAnswers.clear();
    fileNames.clear();
    previewPdfFiles.clear();
    previews.clear();
    printed.clear();
    shown.clear();
    confirmTexts.clear();
    credentials.clear();
    credentialTexts.clear();
    prompts.clear();
    pickers.clear();
    fileDialogTitles.clear();
    fileDialogFilters.clear();
    fileDialogSuffixes.clear();
    unexpected.clear();
}
