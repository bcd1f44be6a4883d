# A document that is not open: a change of it is refused in a log message,
# a request about it with an error, a close of it is ignored. Closing an
# open document clears its diagnostics; opening it again analyses the new
# text, and so does opening it twice without a close.
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}
<-- {"jsonrpc":"2.0","id":1,"result":"*"}
--> {"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///w/b.vst","version":2},"contentChanges":[{"text":"x"}]}}
<-- {"jsonrpc":"2.0","method":"window/logMessage","params":{"type":1,"message":"textDocument/didChange: the document is not open: file:///w/b.vst"}}
--> {"jsonrpc":"2.0","method":"textDocument/didClose","params":{"textDocument":{"uri":"file:///w/b.vst"}}}
--> {"jsonrpc":"2.0","id":2,"method":"textDocument/diagnostic","params":{"textDocument":{"uri":"file:///w/b.vst"}}}
<-- {"jsonrpc":"2.0","id":2,"error":{"code":-32602,"message":"the document is not open: file:///w/b.vst"}}
--> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///w/a.vst","languageId":"vestra","version":1,"text":"<A/>"}}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///w/a.vst","version":1,"diagnostics":[{"message":"unknown chunk 'A'","*":"*"}]}}
--> {"jsonrpc":"2.0","method":"textDocument/didClose","params":{"textDocument":{"uri":"file:///w/a.vst"}}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///w/a.vst","diagnostics":[]}}
--> {"jsonrpc":"2.0","id":3,"method":"textDocument/diagnostic","params":{"textDocument":{"uri":"file:///w/a.vst"}}}
<-- {"jsonrpc":"2.0","id":3,"error":{"code":-32602,"message":"*"}}
--> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///w/a.vst","languageId":"vestra","version":7,"text":"<B/>"}}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///w/a.vst","version":7,"diagnostics":[{"message":"unknown chunk 'B'","*":"*"}]}}
--> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///w/a.vst","languageId":"vestra","version":8,"text":"<C/>"}}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///w/a.vst","version":8,"diagnostics":[{"message":"unknown chunk 'C'","*":"*"}]}}
--> {"jsonrpc":"2.0","method":"textDocument/didSave","params":{"textDocument":{"uri":"file:///w/a.vst"}}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///w/a.vst","version":8,"diagnostics":[{"message":"unknown chunk 'C'","*":"*"}]}}
--> {"jsonrpc":"2.0","id":4,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":4,"result":null}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
