// A port of 127.0.0.1 that no one listens on now, for a program the tests start to take.
import { createServer } from 'node:net';

export async function freePort() {
  const probe = createServer();
  await new Promise((ready) => probe.listen(0, '127.0.0.1', ready));
  const { port } = probe.address();
  await new Promise((closed) => probe.close(closed));
  return port;
}
