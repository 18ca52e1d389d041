#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; apt runs only when one is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libboost-dev libcpp-httplib-dev libcurl4-openssl-dev libssl-dev
  libpython3.11-dev pybind11-dev python3.11
  zlib1g-dev procps
  libpng-dev libjpeg-dev libwebp-dev chromium
)
# Node and npm run the browser test; a Node that is already installed (e.g. a newer one) is kept.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser test's npm packages, from its lock file; again only when missing or out of date.
browser_tests="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/Tests/Browser"
if [ ! -f "$browser_tests/node_modules/.package-lock.json" ] ||
   [ "$browser_tests/package-lock.json" -nt "$browser_tests/node_modules/.package-lock.json" ]; then
  npm ci --prefix "$browser_tests" --no-audit --no-fund --loglevel=error
fi

# The MCP peer test's npm packages (the official MCP client), from its lock file, likewise.
peer_tests="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/Tests/McpPeer"
if [ ! -f "$peer_tests/node_modules/.package-lock.json" ] ||
   [ "$peer_tests/package-lock.json" -nt "$peer_tests/node_modules/.package-lock.json" ]; then
  npm ci --prefix "$peer_tests" --no-audit --no-fund --loglevel=error
fi

# The agent programs of the agent peer test (Claude Code, Codex, Gemini CLI at pinned versions), likewise.
agent_tests="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/Tests/AgentPeer"
if [ ! -f "$agent_tests/node_modules/.package-lock.json" ] ||
   [ "$agent_tests/package-lock.json" -nt "$agent_tests/node_modules/.package-lock.json" ]; then
  npm ci --prefix "$agent_tests" --no-audit --no-fund --loglevel=error
fi
