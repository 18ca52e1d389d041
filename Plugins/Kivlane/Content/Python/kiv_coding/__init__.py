"""Kivlane's coding checks for editor Python.

The editor module calls dispatch() with one request before and after every script that an agent runs
through a Python entry point:

- a preflight request {code, forExecution, requiredApis} checks the script without running it: its
  syntax, that every required API exists, and, before an execution, that the same script has not just
  failed twice (a third identical failed script within 120 seconds is refused);
- a record request {operation: "record", code, success, error} keeps the outcome of a run.

Every answer is a JSON-serialisable dictionary with at least "success"; a refusal adds "error_code",
"error_message" and "recovery".
"""

import ast
import builtins
import hashlib
import io
import re
import sys
import time
import tokenize

try:
    import unreal  # noqa: F401  (loaded so that its names can be checked)
except ImportError:
    pass

REPEAT_WINDOW_SECONDS = 120.0
FAILURES_BEFORE_REFUSAL = 2

# Script key -> monotonic times of its recent failures. Lives as long as the editor's Python.
_failures = {}


# Tokens that only lay the script out; their text is white space.
_LAYOUT_TOKENS = (tokenize.INDENT, tokenize.DEDENT, tokenize.NEWLINE, tokenize.ENDMARKER)
_IGNORED_TOKENS = (tokenize.NL, tokenize.COMMENT, tokenize.ENCODING)


def _key(code):
    # The script's tokens without comments and white space: changing either never makes another script.
    try:
        tokens = [(token.type, "" if token.type in _LAYOUT_TOKENS else token.string)
                  for token in tokenize.generate_tokens(io.StringIO(code).readline)
                  if token.type not in _IGNORED_TOKENS]
        text = repr(tokens)
    except (tokenize.TokenError, SyntaxError):
        text = re.sub(r"\s+", "", code)
    return hashlib.sha256(text.encode("utf-8")).hexdigest()


def _recent_failures(key, now):
    recent = [stamp for stamp in _failures.get(key, []) if now - stamp <= REPEAT_WINDOW_SECONDS]
    if recent:
        _failures[key] = recent
    else:
        _failures.pop(key, None)
    return recent


def _refusal(code, message, recovery):
    return {
        "success": False,
        "executed": False,
        "stage": "preflight",
        "error_code": code,
        "error_message": message,
        "recovery": recovery,
    }


def _syntax_error(code):
    try:
        ast.parse(code, filename="<kiv_python>", mode="exec")
    except SyntaxError as error:
        return "{} (line {}, column {})".format(error.msg, error.lineno, error.offset)
    except ValueError as error:
        return str(error)
    return None


def _api_exists(name):
    # Looked up among the modules already loaded and the built-ins only: a check must not import (and so
    # run) a module that was not loaded, and the submitted code itself is never run.
    parts = [part for part in name.strip().split(".") if part]
    if not parts:
        return False
    for split in range(len(parts), 0, -1):
        target = sys.modules.get(".".join(parts[:split]))
        if target is None:
            continue
        return _has_attributes(target, parts[split:])
    return _has_attributes(builtins, parts)


def _has_attributes(target, attributes):
    for attribute in attributes:
        if not hasattr(target, attribute):
            return False
        target = getattr(target, attribute)
    return True


def _preflight(request):
    code = request.get("code", "")
    problem = _syntax_error(code)
    if problem:
        return _refusal("PYTHON_SYNTAX_ERROR", "The script does not compile: " + problem,
                        "Fix the syntax error at that line; nothing was run.")
    missing = [name for name in request.get("requiredApis", []) if not _api_exists(str(name))]
    if missing:
        return _refusal("PYTHON_API_MISSING", "These APIs do not exist in this editor: " + ", ".join(missing),
                        "Look the names up (kiv_python_validate, the help files or dir()) before using them.")
    if request.get("forExecution") and len(_recent_failures(_key(code), time.monotonic())) >= FAILURES_BEFORE_REFUSAL:
        return _refusal("PYTHON_REPEATED_FAILURE",
                        "This script already failed twice in the last {:.0f} seconds and was not run again.".format(
                            REPEAT_WINDOW_SECONDS),
                        "Inspect what the failed runs changed, then correct the cause; changing only white space does "
                        "not make another script.")
    return {"success": True, "executed": False, "stage": "preflight"}


def _record(request):
    key = _key(request.get("code", ""))
    if request.get("success"):
        _failures.pop(key, None)
    else:
        now = time.monotonic()
        _recent_failures(key, now)
        _failures.setdefault(key, []).append(now)
    return {"success": True, "recorded": True}


def reset():
    """Forgets every recorded failure."""
    _failures.clear()


def dispatch(request):
    if not isinstance(request, dict):
        return _refusal("PYTHON_PREFLIGHT_BAD_REQUEST", "The request is not an object.", "")
    if request.get("operation") == "record":
        return _record(request)
    return _preflight(request)
