#pragma once

#include "platform/outputdevices.h"
#include "platform/recordingcanvas.h"

#include <QStringList>
#include <vector>

namespace qm::platform {

// Output devices that record instead of printing or writing: every canvas is a
// RecordingCanvas and every workbook a RecordingWorkbook, kept here (alive) for inspection.
// The printers offered are the catalog given.
class RecordingDevices final : public OutputDevices {
public:
    explicit RecordingDevices(const PrinterCatalog& printers) : m_printers(printers) {}

    const PrinterCatalog& printers() const override { return m_printers; }

    // The name is logged before the failure check, so refused opens are listed in opened too.
    std::unique_ptr<PrinterCanvas> openPrinter(const QString& name, QString* error) override {
        opened << name;
        if (failOpen) {
            if (error)
                *error = failOpenReason;
            return nullptr;
        }
        // paper is copied into the new canvas now; changing it later affects only canvases opened
        // afterwards.
        auto canvas = std::make_unique<Handle>(this, name, paper);
        return canvas;
    }
    std::unique_ptr<PrinterCanvas> openPdf(const QString& path, QString* error) override {
        opened << QStringLiteral("PDF ") + path;
        if (failOpen) {
            if (error)
                *error = failOpenReason;
            return nullptr;
        }
        // The canvas is named after PdfFilePrinterName(), not the path; the path shows only in
        // opened, prefixed with "PDF ".
        return std::make_unique<Handle>(this, PdfFilePrinterName(), paper);
    }
    // Never refused: failOpen applies only to printers and PDFs.
    std::unique_ptr<WorkbookWriter> newWorkbook() override {
        auto workbook = std::make_unique<WorkbookHandle>(this);
        return workbook;
    }

    // The canvases and workbooks handed out, in order; they stay readable after the program
    // dropped them. A canvas records as it goes; a workbook's cells are copied here when it is
    // saved and when the program drops it.
    std::vector<std::shared_ptr<RecordingCanvas>> canvases;
    std::vector<std::shared_ptr<RecordingWorkbook>> workbooks;
    QStringList opened;
    RecordingPaper paper;  // the paper of the canvases handed out from now on
    bool failOpen = false;
    QString failOpenReason = QStringLiteral("The printer is not available.");
    // Returned by every save of every workbook handed out, read at the moment save() runs.
    SaveResult nextSave;

private:
    // Forwards to a shared recorder that outlives the program's handle.
    class Handle final : public PrinterCanvas {
    public:
        // Registering the recorder in the owner's canvases keeps it alive after the program
        // deletes this handle.
        Handle(RecordingDevices* owner, const QString& name, const RecordingPaper& paper)
            : m_canvas(std::make_shared<RecordingCanvas>(name, paper)) {
            owner->canvases.push_back(m_canvas);
        }
        QString deviceName() const override { return m_canvas->deviceName(); }
        int orientation() const override { return m_canvas->orientation(); }
        void setOrientation(int o) override { m_canvas->setOrientation(o); }
        int printCount() const override { return m_canvas->printCount(); }
        void setPrintCount(int c) override { m_canvas->setPrintCount(c); }
        int pageWidth() const override { return m_canvas->pageWidth(); }
        int pageHeight() const override { return m_canvas->pageHeight(); }
        int printableWidth() const override { return m_canvas->printableWidth(); }
        int printableHeight() const override { return m_canvas->printableHeight(); }
        int currentX() const override { return m_canvas->currentX(); }
        int currentY() const override { return m_canvas->currentY(); }
        void setCurrentX(int t) override { m_canvas->setCurrentX(t); }
        void setCurrentY(int t) override { m_canvas->setCurrentY(t); }
        QString fontName() const override { return m_canvas->fontName(); }
        void setFontName(const QString& n) override { m_canvas->setFontName(n); }
        double fontSize() const override { return m_canvas->fontSize(); }
        void setFontSize(double p) override { m_canvas->setFontSize(p); }
        bool bold() const override { return m_canvas->bold(); }
        void setBold(bool b) override { m_canvas->setBold(b); }
        int colour() const override { return m_canvas->colour(); }
        void setColour(int c) override { m_canvas->setColour(c); }
        int textWidth(const QString& t) const override { return m_canvas->textWidth(t); }
        int textHeight() const override { return m_canvas->textHeight(); }
        double tabColumnWidth() const override { return m_canvas->tabColumnWidth(); }
        void print(const QString& t) override { m_canvas->print(t); }
        void endLine() override { m_canvas->endLine(); }
        void drawLine(int a, int b, int c, int d, int t) override {
            m_canvas->drawLine(a, b, c, d, t);
        }
        void newPage() override { m_canvas->newPage(); }
        int pageNumber() const override { return m_canvas->pageNumber(); }
        bool hasOutput() const override { return m_canvas->hasOutput(); }
        // RecordingCanvas counts only the first end of a document in documentsEnded, however often
        // this is called.
        bool endDocument(QString* error) override { return m_canvas->endDocument(error); }

    private:
        std::shared_ptr<RecordingCanvas> m_canvas;
    };

    class WorkbookHandle final : public WorkbookWriter {
    public:
        explicit WorkbookHandle(RecordingDevices* owner)
            : m_owner(owner), m_record(std::make_shared<RecordingWorkbook>()) {
            owner->workbooks.push_back(m_record);
        }
        // Copying on destruction makes the record hold the final cells even of a workbook that was
        // never saved.
        ~WorkbookHandle() override { copyInto(*m_record); }
        SaveResult save(const QString& path) override {
            // Cells are copied before the path is appended, so the record matches what this save
            // wrote.
            copyInto(*m_record);
            m_record->savedPaths.push_back(path);
            return m_owner->nextSave;
        }

    private:
        void copyInto(RecordingWorkbook& record) const {
            // Assigning through the base references copies only the WorkbookWriter part, leaving
            // RecordingWorkbook's own members such as savedPaths untouched.
            static_cast<WorkbookWriter&>(record) = static_cast<const WorkbookWriter&>(*this);
        }
        // Read at each save() for nextSave, so the RecordingDevices must outlive any workbook that
        // is still saved.
        RecordingDevices* m_owner;
        std::shared_ptr<RecordingWorkbook> m_record;
    };

    // Held by reference: the catalog given must outlive this object.
    const PrinterCatalog& m_printers;
};

}  // namespace qm::platform
