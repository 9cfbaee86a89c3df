#!/usr/bin/python3
"""A plain SMTP client: the floor the program's sending is measured against.

    /usr/bin/python3 smtp_send.py --host 127.0.0.1 --port P [--starttls | --tls]
        [--cafile CA] [--user U --password PW] --from F --to T [--to T2 ...]
        --file message.eml

Sends the file's bytes as they are and prints "elapsed_ms <float>" for the whole of
it, from connecting to QUIT. Exits non-zero, with the reason on stderr, when the
server refuses.
"""

import argparse
import smtplib
import ssl
import sys
import time


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, required=True)
    security = parser.add_mutually_exclusive_group()
    security.add_argument("--starttls", action="store_true")
    security.add_argument("--tls", action="store_true")
    parser.add_argument("--cafile")
    parser.add_argument("--user")
    parser.add_argument("--password", default="")
    parser.add_argument("--from", dest="sender", required=True)
    parser.add_argument("--to", action="append", required=True)
    parser.add_argument("--file", required=True)
    options = parser.parse_args()

    with open(options.file, "rb") as file:
        message = file.read()
    context = ssl.create_default_context(cafile=options.cafile)

    started = time.perf_counter()
    try:
        if options.tls:
            client = smtplib.SMTP_SSL(options.host, options.port, context=context, timeout=30)
        else:
            client = smtplib.SMTP(options.host, options.port, timeout=30)
        with client:  # QUIT on the way out
            client.ehlo()
            if options.starttls:
                client.starttls(context=context)
                client.ehlo()
            if options.user:
                client.login(options.user, options.password)
            refused = client.sendmail(options.sender, options.to, message)
    except (smtplib.SMTPException, OSError) as error:
        print(f"smtp_send: {error}", file=sys.stderr)
        return 1
    elapsed = (time.perf_counter() - started) * 1000.0
    if refused:
        print(f"smtp_send: refused {refused}", file=sys.stderr)
        return 1
    print(f"elapsed_ms {elapsed:.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
