/*
 * Routes a received frame to the handler for its message class. Dispatch checks the header's
 * version and code, then uses the code as an index into a table of member functions that ByCode
 * builds and verifies at compile time. The chosen instance of Handle builds the message, reads it
 * from the stream and passes it to the object returned by Requests or Replies, or reports it
 * through OnMalformedMessage. Both accessors are virtual, so a derived endpoint receives messages
 * by overriding them, without touching the table.
 */
#include "tavik/protocol/filetransfer/filetransferbase.h"

#include <array>
#include <cstddef>
#include <utility>

#include "tavik/port/msgheader.h"

namespace Tavik::Protocol::FileTransfer {

namespace {

// Places each handler at its code's index. Called where a constant is required, a table that
// leaves a code without a handler, or names one twice, fails to compile. Which codes are taken
// is kept apart from the handlers: comparing the address of a member function with null is
// not a constant expression when the compiler keeps null checks (as the sanitizers make it do),
// since it may then not assume that a function's address is never null.
template <class THandler, size_t N>
consteval std::array<THandler, kCodeCount> ByCode(const std::pair<EFtCode, THandler> (&routes)[N])
{
    // The empty braces start every handler as null and every taken mark as false, which the
    // duplicate and completeness checks below depend on.
    std::array<THandler, kCodeCount> handlers{};
    std::array<bool, kCodeCount> taken{};
    for (const auto& [code, handler] : routes) {
        // The range tests come first so that the lookup in taken never uses a bad index; a
        // negative code cast to size_t would become a huge one. Reaching a throw during consteval
        // evaluation stops compilation, so nothing is ever thrown at run time. A second route for
        // code 1 finds taken[1] already true and ends here, as does a route for code 63 while
        // kCodeCount is 63.
        if (code < 0 || code >= kCodeCount || taken[static_cast<size_t>(code)])
            throw "a message code out of range or with two handlers";
        handlers[static_cast<size_t>(code)] = handler;
        taken[static_cast<size_t>(code)] = true;
    }
    // Catches the gaps that the first loop cannot see. If a code 63 is added and kCodeCount raised
    // to 64 without a route, taken[63] stays false and the build stops. A new code therefore needs
    // its enumerator, the larger count and a table entry together.
    for (const bool isTaken : taken)
        if (!isTaken)
            throw "a message code without a handler";
    // The result is a constant, so the table is filled before any dynamic initialisation runs, and
    // the order of its entries in the source has no effect on lookup.
    return handlers;
}

} // namespace

// The table below instantiates this template for each message class it lists, which lets the body
// stay out of the header.
template <class M>
void CFileTransferBase::Handle(CBitStreamI& stream)
{
    // The message lives on the stack for this one call, so a handler must copy whatever it wants
    // to keep after it returns.
    M message(this);
    // Whether M is a request or a reply is decided at compile time by whether CRequestHandler has
    // an OnMessage that accepts it. The constexpr branch matters: the call not chosen is
    // discarded, so it need not compile for M. A class that neither handler accepts fails to
    // compile in the last branch. An OnMessage added to CRequestHandler for a reply class, or for
    // a base of one, would divert those replies to Requests.
    if (!message.ReadReceived(stream) || message.IsMalformed())
        OnMalformedMessage(message.GetCode());
    else if constexpr (requires(CRequestHandler& handler, M& read) { handler.OnMessage(read); })
        Requests().OnMessage(message);
    else
        Replies().OnMessage(message);
}

CRequestHandler& CFileTransferBase::Requests()
{
    // One object is shared by every endpoint that keeps this default, and its static lifetime
    // keeps the returned reference valid.
    static CRequestHandler dropped;
    return dropped;
}

CReplyHandler& CFileTransferBase::Replies()
{
    // An endpoint that overrides only Requests still has its incoming replies read and checked in
    // full before they end here, so malformed ones are reported even so.
    static CReplyHandler dropped;
    return dropped;
}

// The handler of every message code, in the order of the codes; ByCode refuses to compile
// a table with a code missing, repeated or out of range.
const CFileTransferBase::CHandlers CFileTransferBase::kHandlers = ByCode<CFileTransferBase::Handler>({
    {CODE_QRY_PART_LIST, &CFileTransferBase::Handle<CQryPartList>},
    {CODE_RPY_PART_LIST, &CFileTransferBase::Handle<CRpyPartList>},
    {CODE_QRY_BANK_LIST, &CFileTransferBase::Handle<CQryBankList>},
    {CODE_RPY_BANK_LIST, &CFileTransferBase::Handle<CRpyBankList>},
    {CODE_REQ_BEGIN, &CFileTransferBase::Handle<CReqBegin>},
    {CODE_ACK_BEGIN, &CFileTransferBase::Handle<CAckBegin>},
    {CODE_REQ_END, &CFileTransferBase::Handle<CReqEnd>},
    {CODE_ACK_END, &CFileTransferBase::Handle<CAckEnd>},
    {CODE_QRY_PART_STATE, &CFileTransferBase::Handle<CQryPartState>},
    {CODE_RPY_PART_STATE, &CFileTransferBase::Handle<CRpyPartState>},
    {CODE_REQ_FILE_CREATE, &CFileTransferBase::Handle<CReqFileCreate>},
    {CODE_ACK_FILE_CREATE, &CFileTransferBase::Handle<CAckFileCreate>},
    {CODE_REQ_FILE_OPEN, &CFileTransferBase::Handle<CReqFileOpen>},
    {CODE_ACK_FILE_OPEN, &CFileTransferBase::Handle<CAckFileOpen>},
    {CODE_REQ_FILE_CLOSE, &CFileTransferBase::Handle<CReqFileClose>},
    {CODE_ACK_FILE_CLOSE, &CFileTransferBase::Handle<CAckFileClose>},
    {CODE_REQ_FILE_WRITE, &CFileTransferBase::Handle<CReqFileWrite>},
    {CODE_ACK_FILE_WRITE, &CFileTransferBase::Handle<CAckFileWrite>},
    {CODE_REQ_FILE_READ, &CFileTransferBase::Handle<CReqFileRead>},
    {CODE_ACK_FILE_READ, &CFileTransferBase::Handle<CAckFileRead>},
    {CODE_REQ_FILE_DELETE, &CFileTransferBase::Handle<CReqFileDelete>},
    {CODE_ACK_FILE_DELETE, &CFileTransferBase::Handle<CAckFileDelete>},
    {CODE_REQ_FILE_COPY, &CFileTransferBase::Handle<CReqFileCopy>},
    {CODE_ACK_FILE_COPY, &CFileTransferBase::Handle<CAckFileCopy>},
    {CODE_REQ_FILE_MOVE, &CFileTransferBase::Handle<CReqFileMove>},
    {CODE_ACK_FILE_MOVE, &CFileTransferBase::Handle<CAckFileMove>},
    {CODE_REQ_FILE_SWAP, &CFileTransferBase::Handle<CReqFileSwap>},
    {CODE_ACK_FILE_SWAP, &CFileTransferBase::Handle<CAckFileSwap>},
    {CODE_REQ_FILE_RENAME, &CFileTransferBase::Handle<CReqFileRename>},
    {CODE_ACK_FILE_RENAME, &CFileTransferBase::Handle<CAckFileRename>},
    {CODE_QRY_FILE_INFO, &CFileTransferBase::Handle<CQryFileInfo>},
    {CODE_RPY_FILE_INFO, &CFileTransferBase::Handle<CRpyFileInfo>},
    {CODE_QRY_FILE_ITERATE, &CFileTransferBase::Handle<CQryFileIterate>},
    {CODE_RPY_FILE_ITERATE, &CFileTransferBase::Handle<CRpyFileIterate>},
    {CODE_REQ_ERASE_BLOCK, &CFileTransferBase::Handle<CReqEraseBlock>},
    {CODE_ACK_ERASE_BLOCK, &CFileTransferBase::Handle<CAckEraseBlock>},
    {CODE_REQ_ERASE_ALL, &CFileTransferBase::Handle<CReqEraseAll>},
    {CODE_ACK_ERASE_ALL, &CFileTransferBase::Handle<CAckEraseAll>},
    {CODE_QRY_ERASE_STATUS, &CFileTransferBase::Handle<CQryEraseStatus>},
    {CODE_RPY_ERASE_STATUS, &CFileTransferBase::Handle<CRpyEraseStatus>},
    {CODE_QRY_FILE_GET_DEPENDENCY, &CFileTransferBase::Handle<CQryFileGetDependency>},
    {CODE_RPY_FILE_GET_DEPENDENCY, &CFileTransferBase::Handle<CRpyFileGetDependency>},
    {CODE_INVALIDATE_PART, &CFileTransferBase::Handle<CInvalidatePart>},
    {CODE_INVALIDATE_BANK, &CFileTransferBase::Handle<CInvalidateBank>},
    {CODE_INVALIDATE_FILE, &CFileTransferBase::Handle<CInvalidateFile>},
    {CODE_REQ_INVALIDATE_ENABLE, &CFileTransferBase::Handle<CReqInvalidateEnable>},
    {CODE_ACK_INVALIDATE_ENABLE, &CFileTransferBase::Handle<CAckInvalidateEnable>},
    {CODE_REQ_FILE_SET_FOCUS, &CFileTransferBase::Handle<CReqFileSetFocus>},
    {CODE_ACK_FILE_SET_FOCUS, &CFileTransferBase::Handle<CAckFileSetFocus>},
    {CODE_QRY_FILE_GET_FOCUS, &CFileTransferBase::Handle<CQryFileGetFocus>},
    {CODE_RPY_FILE_GET_FOCUS, &CFileTransferBase::Handle<CRpyFileGetFocus>},
    {CODE_REQ_FILE_SET_CATEGORY, &CFileTransferBase::Handle<CReqFileSetCategory>},
    {CODE_ACK_FILE_SET_CATEGORY, &CFileTransferBase::Handle<CAckFileSetCategory>},
    {CODE_REQ_FILE_SET_DEPENDENCY, &CFileTransferBase::Handle<CReqFileSetDependency>},
    {CODE_ACK_FILE_SET_DEPENDENCY, &CFileTransferBase::Handle<CAckFileSetDependency>},
    {CODE_REQ_ERASE_CANCEL, &CFileTransferBase::Handle<CReqEraseCancel>},
    {CODE_ACK_ERASE_CANCEL, &CFileTransferBase::Handle<CAckEraseCancel>},
    {CODE_REQ_RESET, &CFileTransferBase::Handle<CReqReset>},
    {CODE_ACK_RESET, &CFileTransferBase::Handle<CAckReset>},
    {CODE_REQ_FILE_CONVERT, &CFileTransferBase::Handle<CReqFileConvert>},
    {CODE_ACK_FILE_CONVERT, &CFileTransferBase::Handle<CAckFileConvert>},
    {CODE_QRY_CONTENT_VERSION, &CFileTransferBase::Handle<CQryContentVersion>},
    {CODE_RPY_CONTENT_VERSION, &CFileTransferBase::Handle<CRpyContentVersion>},
});

void CFileTransferBase::Dispatch(CBitStreamI& stream, const Port::SMsgHeader& header)
{
    // This tests the sender's version only as a gate; the value is not passed on to the handler,
    // which receives just the stream.
    if (!IsVersionSupported(header.protocolVersion))
        return;
    // Codes 0 to 62 pass and 63 is dropped. The check must come before the lookup because the
    // array's operator[] does no bounds check of its own. No null test is needed after it, since
    // ByCode guarantees that each index has a route.
    if (header.messageCode < 0 || header.messageCode >= kCodeCount)
        return;
    (this->*kHandlers[static_cast<size_t>(header.messageCode)])(stream);
}

} // namespace Tavik::Protocol::FileTransfer
