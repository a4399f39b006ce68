"""Reads and writes Kelo's encrypted clipboard files with an independent
AES-GCM implementation (python3-cryptography), so the C++ store is checked
against something it does not share code with.

  check  FOLDER KEYHEX OUT   decrypts FOLDER/history.enc, checks its layout,
                             writes the JSON to OUT, checks every blobs/*.img
  write  FILE KEYHEX         writes a history made here to FILE

Exit 0 on success, 1 on a failed check, 77 when the module is missing.
"""

import json
import os
import re
import sys

try:
    from cryptography.hazmat.primitives.ciphers.aead import AESGCM
except ImportError:
    sys.exit(77)

MAGIC = b"KLO1\x01"


def fail(message):
    print("crosscheck: " + message, file=sys.stderr)
    sys.exit(1)


def open_envelope(data, key):
    if not data.startswith(MAGIC):
        fail("header is not KLO1 version 1")
    body = data[len(MAGIC):]
    return AESGCM(key).decrypt(body[:12], body[12:], None)


def seal(plaintext, key):
    nonce = os.urandom(12)
    return MAGIC + nonce + AESGCM(key).encrypt(nonce, plaintext, None)


def fnv1a64(data):
    value = 0xCBF29CE484222325
    for byte in data:
        value ^= byte
        value = (value * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % value


def check(folder, key, out):
    envelope = open(os.path.join(folder, "history.enc"), "rb").read()
    plaintext = open_envelope(envelope, key)
    if len(envelope) != len(plaintext) + 33:
        fail("envelope is %d bytes for %d of JSON" % (len(envelope), len(plaintext)))
    document = json.loads(plaintext.decode("utf-8"))
    if document.get("version") != 1:
        fail("version is %r" % document.get("version"))
    if not re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", document.get("savedAt", "")):
        fail("savedAt is %r" % document.get("savedAt"))
    blobs = os.path.join(folder, "blobs")
    checked = 0
    for name in sorted(os.listdir(blobs)):
        if not name.endswith(".img"):
            continue
        image = open_envelope(open(os.path.join(blobs, name), "rb").read(), key)
        if name[: -len(".img")] != fnv1a64(image):
            fail("%s holds bytes whose fingerprint is %s" % (name, fnv1a64(image)))
        checked += 1
    if checked == 0:
        fail("no image blob to check")
    with open(out, "wb") as f:
        f.write(plaintext)


def write(path, key):
    # Keys in an order of our own, a lower-case id, an unknown key: a reader
    # must not care.
    document = {
        "items": [
            {
                "createdAt": "2025-03-01T12:00:00Z",
                "content": {"text": {"_0": "mínimo"}},
                "id": "0f0e0d0c-0b0a-4908-8706-050403020100",
            },
            {
                "origin": "recording",
                "isPinned": True,
                "videoInfo": {
                    "thumbnailFileName": "00112233445566ff.vthumb",
                    "durationSeconds": 12.5,
                    "byteCount": 4096,
                    "fileName": "tela.mp4",
                },
                "copyCount": 3,
                "lastCopiedAt": "2025-03-02T08:30:00Z",
                "createdAt": "2025-03-01T12:00:00Z",
                "content": {"files": {"_0": ["/home/ana/tela.mp4"]}},
                "id": "A1B2C3D4-E5F6-4A0B-8C0D-0E0F10111213",
                "sourceAppName": "Gravador",
                "fromTheFuture": [1, 2, 3],
            },
        ],
        "policy": {"retentionDays": 14, "limit": 50},
        "savedAt": "2025-03-02T08:30:00Z",
        "version": 1,
    }
    with open(path, "wb") as f:
        f.write(seal(json.dumps(document, ensure_ascii=False).encode("utf-8"), key))


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "check":
        check(sys.argv[2], bytes.fromhex(sys.argv[3]), sys.argv[4])
    elif len(sys.argv) == 4 and sys.argv[1] == "write":
        write(sys.argv[2], bytes.fromhex(sys.argv[3]))
    else:
        fail("usage: check FOLDER KEYHEX OUT | write FILE KEYHEX")


if __name__ == "__main__":
    main()
