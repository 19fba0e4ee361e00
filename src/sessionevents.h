#pragma once

#include "src/instrumentsession.h"
#include "src/windowicons.h"

class CPageSwitch;
class CPartitionPages;
class CStatusBarTexts;
class CTabRow;
class CTransferProgress;
class CViewPanes;
class ISessionEventsHost;
class wxFrame;

// The main window's side of what the session tells it: the pages built and refreshed for
// the instrument's partitions, the window as the instrument comes and goes, the menus and
// the progress bar around each operation, the status texts and the error boxes, and the
// window's icons, whose large sizes wait for the instrument's content.
class CSessionEvents : public ISessionEvents {
public:
    CSessionEvents(ISessionEventsHost& host, wxFrame& window, CViewPanes& panes, CTabRow& tabs, CPartitionPages& pages,
                   CTransferProgress& progress, CPageSwitch& pageSwitch, CStatusBarTexts& status);

    void BuildPartitionViews() override;
    void OnPartitionUpdated(int partition) override;
    void OnFileArrived(const wxString& path) override;
    void OnPartitionContentCheck(int partition, EContentCheck state, const wxString& message) override;
    void SelectFiles(const std::vector<Orsk::Protocol::FileTransfer::SFileLocation>& locations) override;
    void ShowPartition(int partition, int bank) override;
    void OnInstrumentReady(bool keepStatus) override;
    void OnInstrumentDisconnected() override;
    void OnOperationStart() override;
    void OnOperationEnd() override;
    void CloseWindow() override;
    void SetStatus(const wxString& text, int field) override;
    void ShowError(const wxString& message, const wxString& caption) override;
    void SetCancellable(bool cancellable) override;
    bool OnTransferProgress(const STransferProgress& progress) override;

    // The selection status and the inspector are read again when the running operation ends.
    void ReselectAfterOperation() { m_reselectPaneAfterBusy = true; }
    CWindowIcons& GetWindowIcons() { return m_icons; }

private:
    ISessionEventsHost& m_host;
    wxFrame& m_window;
    CViewPanes& m_panes;
    CTabRow& m_tabs;
    CPartitionPages& m_pages;
    CTransferProgress& m_progress;
    CPageSwitch& m_pageSwitch;
    CStatusBarTexts& m_status;
    bool m_reselectPaneAfterBusy = false;
    // The error the running operation reported last: why its library transfers failed.
    wxString m_operationError;
    CWindowIcons m_icons;
};
