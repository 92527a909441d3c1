#!/usr/bin/env python3
"""A display far away: forwards X connections from a TCP port to an X server's socket and
holds every chunk back for half the round trip in each direction, as a long link does.

    slow_display_proxy.py <X server socket> <round trip ms> [--silent-after N]

Listens on 127.0.0.1:6000+n for a free n and prints n (clients use DISPLAY=127.0.0.1:n).
With --silent-after N the server's side of each connection is cut off after N chunks:
a display that answers the first requests and then falls silent. When it first holds
something back it prints "silent <ns>", the wall-clock time of the last chunk let through.
"""
import argparse
import asyncio
import random
import socket
import sys
import time


def listen_on_free_display():
    for display in random.sample(range(100, 900), 800):
        server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            server.bind(("127.0.0.1", 6000 + display))
        except OSError:
            server.close()
            continue
        server.listen(16)
        return display, server
    sys.exit("no free X display number for the proxy")


async def forward(reader, writer, delay, limit=None):
    """Copies one direction; each chunk leaves `delay` seconds after it came, in order."""
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    async def deliver():
        while True:
            due, data = await queue.get()
            pause = due - loop.time()
            if pause > 0:
                await asyncio.sleep(pause)
            if not data:
                writer.close()
                return
            writer.write(data)
            await writer.drain()

    delivery = asyncio.create_task(deliver())
    chunks = 0
    last_through = 0
    try:
        while True:
            data = await reader.read(65536)
            if limit is not None and chunks >= limit:
                if not data:
                    break
                if chunks == limit:
                    print("silent", last_through, flush=True)
                    chunks += 1
                continue  # swallowed: the client hears nothing more
            chunks += 1
            last_through = time.time_ns() + int(delay * 1e9)
            queue.put_nowait((loop.time() + delay, data))
            if not data:
                break
        await delivery
    except (ConnectionError, OSError):
        delivery.cancel()
        writer.close()


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("x_socket")
    parser.add_argument("round_trip_ms", type=float)
    parser.add_argument("--silent-after", type=int)
    args = parser.parse_args()
    one_way = args.round_trip_ms / 2000

    async def connection(client_reader, client_writer):
        client_writer.transport.get_extra_info("socket").setsockopt(
            socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        server_reader, server_writer = await asyncio.open_unix_connection(args.x_socket)
        await asyncio.gather(
            forward(client_reader, server_writer, one_way),
            forward(server_reader, client_writer, one_way, args.silent_after))

    display, sock = listen_on_free_display()
    server = await asyncio.start_server(connection, sock=sock)
    print(display, flush=True)
    async with server:
        await server.serve_forever()


asyncio.run(main())
