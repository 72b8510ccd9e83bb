#!/usr/bin/env bash
# The keyboard protocol in a pseudo-terminal that records what Orvik writes (see the script).
exec python3 "$(dirname "$0")/keyboard_protocol.py" "${1:?usage: $0 path/to/orvik}"
