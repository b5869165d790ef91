#pragma once
// Runs one yoklama-sim process for a test; written by the simulator's owner.
