/*
 * Creates the ProbeAnswer values a test read can end with. These are bits or registers read, a
 * Modbus exception, a malformed reply, or a failure of the connection. Each failure carries a
 * catalogue message, filled with whichever of the request's address, port, unit id and time-out
 * that entry uses. noRequestAt builds the message for a grid row that has no request to test.
 */
#include "core/probe/probe_answer.h"

namespace {

// Catalogue entries of the test read.
constexpr int Exception_Named = 1580;    // "The slave answered with Modbus exception %1 (%2)"
constexpr int Exception_Unnamed = 1590;  // "The slave answered with Modbus exception %1"
constexpr int Refused = 1591;
constexpr int Unreachable = 1592;
constexpr int Connect_Timeout = 1593;
constexpr int Response_Timeout = 1594;
constexpr int Malformed = 1595;
constexpr int Cancelled = 1597;
constexpr int System = 1598;
constexpr int No_Request = 1599;
constexpr int Not_Standard = 1660;  // "not a standard code", in place of a name

// The names of the exceptions the Modbus application protocol defines
// (1581 "illegal function" ..); 7 and 9 have none. A code outside 1..11 is
// said to be none of them, so that "exception 0" is not read as a fault of
// this program.
int exceptionNameEntry(int code)
{
    // Code 0 or 12 goes to Not_Standard and so still gets the named message with "not a standard
    // code". Codes 7 and 9 fall to the default branch and get the unnamed message.
    if (code < 1 || code > 11)
        return Not_Standard;
    switch (code) {
    case 1: return 1581;
    case 2: return 1582;
    case 3: return 1583;
    case 4: return 1584;
    case 5: return 1585;
    case 6: return 1586;
    case 8: return 1587;
    case 10: return 1588;
    case 11: return 1589;
    default: return 0;
    }
}

} // namespace

ProbeAnswer ProbeAnswer::ofBits(QList<bool> bits)
{
    ProbeAnswer answer;
    // Every other field keeps its default, so the answer counts as a success.
    answer.bits = std::move(bits);
    return answer;
}

ProbeAnswer ProbeAnswer::ofRegisters(QList<quint16> registers)
{
    ProbeAnswer answer;
    answer.registers = std::move(registers);
    return answer;
}

ProbeAnswer ProbeAnswer::exception(int code)
{
    ProbeAnswer answer;
    answer.failure = ProbeFailure::Exception;
    answer.exceptionCode = code;
    const int name = exceptionNameEntry(code);
    const CatalogueMessage number = CatalogueMessage::number(code);
    // A name entry of 0 means the code has no name, so the message without a name is used.
    answer.reason = name ? CatalogueMessage::filled(Exception_Named, {number, CatalogueMessage::entry(name)})
                         : CatalogueMessage::filled(Exception_Unnamed, {number});
    return answer;
}

ProbeAnswer ProbeAnswer::malformed(CatalogueMessage reason)
{
    ProbeAnswer answer;
    answer.failure = ProbeFailure::Malformed;
    answer.reason = std::move(reason);
    return answer;
}

ProbeAnswer ProbeAnswer::failed(ProbeFailure failure, const ProbeRequest &request, const QString &systemText)
{
    // The reason is chosen by failure kind, and each kind fills in only the request values its
    // message shows.
    ProbeAnswer answer;
    answer.failure = failure;
    const CatalogueMessage ip = CatalogueMessage::literal(request.ip);
    const CatalogueMessage port = CatalogueMessage::number(request.port);
    const CatalogueMessage timeout = CatalogueMessage::number(request.timeoutMs);
    switch (failure) {
    case ProbeFailure::None:
    case ProbeFailure::Exception:
        // None and Exception are not connection failures. In a build without assertions the answer
        // keeps a default reason.
        Q_ASSERT_X(false, "ProbeAnswer::failed", "an answer or an exception is no failure of the connection");
        break;
    case ProbeFailure::Refused:
        answer.reason = CatalogueMessage::filled(Refused, {ip, port});
        break;
    case ProbeFailure::Unreachable:
        answer.reason = CatalogueMessage::filled(Unreachable, {ip});
        break;
    case ProbeFailure::ConnectTimeout:
        answer.reason = CatalogueMessage::filled(Connect_Timeout, {ip, port, timeout});
        break;
    case ProbeFailure::ResponseTimeout:
        // Only the response time-out names the unit id, since the connection itself succeeded.
        answer.reason =
            CatalogueMessage::filled(Response_Timeout, {ip, port, CatalogueMessage::number(request.unitId), timeout});
        break;
    case ProbeFailure::Malformed:
        answer.reason = CatalogueMessage::filled(Malformed, {ip, port});
        break;
    case ProbeFailure::Cancelled:
        // Cancelling has no parameters, because the message does not depend on the request.
        answer.reason = CatalogueMessage::entry(Cancelled);
        break;
    case ProbeFailure::System:
        answer.reason = CatalogueMessage::filled(System, {ip, port, CatalogueMessage::literal(systemText)});
        break;
    }
    return answer;
}

CatalogueMessage noRequestAt(TableRow row)
{
    // The message names the grid row number and the title entry of that row's grid.
    return CatalogueMessage::filled(No_Request, {CatalogueMessage::number(row.row.value),
                                                 CatalogueMessage::entry(gridSchema(row.grid).titleEntry)});
}
