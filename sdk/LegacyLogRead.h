#pragma once
#include "sdk/DownloadWatch.h"
#include "sdk/TerminalSession.h"

// Reads the attendance log the way older terminals serve it (§13.3): CMD_ATTLOG_RRQ, then
// CMD_PREPARE_DATA with the size and CMD_DATA packets until that many bytes have come; an
// ACK_OK after them may come or not. On UDP a lost packet means asking again, a few times.
// The bytes are the dataset: u32 total, then the records. Throws TerminalFailure.
protocol::Bytes readLegacyLog(TerminalSession& session, DownloadWatch& watch);
